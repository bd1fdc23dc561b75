// The Office writers: what a saved workbook holds reads back exactly, a save
// that does not read back whole is a failed save, and the old file stays.

#include "ADocxWriter.h"
#include "AWorkbookReader.h"
#include "AXlsxWriter.h"
#include "SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using vztest::ReadAll;

namespace {

TXlsxSheet bigSheet(int rows, int seed) {
    TXlsxSheet s;
    for (int r = 1; r <= rows; ++r) {
        s.SetText(r, 1, QStringLiteral("Выработка %1-%2").arg(r).arg(seed));
        s.SetNumber(r, 2, r * 0.1 + seed);
        s.SetText(r, 3, QStringLiteral("текст %1 ").arg(r).repeated(4));
    }
    return s;
}

// The sheet's cells as the reader sees them in the saved file.
void expectReadsBack(const QString& path, const TXlsxSheet& s) {
    TAWorkbook book;
    QString error;
    ASSERT_TRUE(book.Open(path, &error)) << error.toStdString();
    const TWorkbookSheet* read = book.Sheet(s.Name);
    ASSERT_NE(read, nullptr);
    const int lastRow = s.LastRow(), lastCol = s.LastCol();
    EXPECT_EQ(read->LastRow(), lastRow);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c <= lastCol; ++c) {
            const TXlsxSheet::Cell* cell = s.CellAt(r, c);
            if (!cell || !cell->Value.isValid())
                continue;
            if (cell->Value.typeId() == QMetaType::Double)
                EXPECT_EQ(read->Cell(r, c).Number, cell->Value.toDouble()) << r << "," << c;
            else
                EXPECT_EQ(read->Cell(r, c).Text, cell->Value.toString()) << r << "," << c;
        }
}

} // namespace

TEST(XlsxWriter, NumbersAndTextsReadBackExactly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчёт.xlsx"));
    const double numbers[] = {0.1 + 0.2,     1.0 / 3.0, 123456789.12345678,
                              1e-300,        -2.5,      std::nextafter(1.0, 2.0),
                              6.02214076e23, 0.0};
    TXlsxSheet s;
    for (int i = 0; i < int(std::size(numbers)); ++i)
        s.SetNumber(i + 1, 1, numbers[i]);
    const QString texts[] = {QStringLiteral("a\x01"
                                            "b"),
                             QStringLiteral("_x0041_ как есть"),
                             QStringLiteral("строка\nвторая\tтаб"), QStringLiteral("_x005F_"),
                             QStringLiteral("конец\r")};
    for (int i = 0; i < int(std::size(texts)); ++i)
        s.SetText(i + 1, 2, texts[i]);
    QString error;
    ASSERT_TRUE(s.Save(path, &error)) << error.toStdString();
    expectReadsBack(path, s);
}

TEST(XlsxWriter, CharactersXmlCannotHoldAreDropped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчёт.xlsx"));
    TXlsxSheet s;
    s.SetText(1, 1, QStringLiteral("до") + QChar(0xFFFE) + QStringLiteral("после") + QChar(0xFFFF));
    s.SetText(2, 1, QString(QChar(0xFFFF)));
    s.SetNumber(3, 1, 7);
    QString error;
    ASSERT_TRUE(s.Save(path, &error)) << error.toStdString();
    TAWorkbook book;
    ASSERT_TRUE(book.Open(path, &error)) << error.toStdString();
    const TWorkbookSheet* read = book.Sheet(s.Name);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Cell(1, 1).Text, QStringLiteral("допосле"));
    EXPECT_TRUE(read->Cell(2, 1).IsEmpty());
    EXPECT_EQ(read->Cell(3, 1).Number, 7.0);
}

TEST(XlsxWriter, AReadOnlyReportIsRefusedAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    const QString path = dir.filePath(QStringLiteral("отчёт.xlsx"));
    ASSERT_TRUE(bigSheet(5, 1).Save(path));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray old = ReadAll(path);
    bool ok = true;
    QString error;
    if (!vztest::AsOrdinaryUser([&] { ok = bigSheet(5, 2).Save(path, &error); }))
        GTEST_SKIP() << "needs root to act as an ordinary user";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QStringLiteral("нет прав на запись"))) << error.toStdString();
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A full temporary folder does not matter: the library's temporary files are
// beside the report. A full disk there, or a file-size limit, fails the save.
class XlsxSmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a process, since the cases run side by side and a folder
        // taken away by another case's tear-down unmounts this one's disk.
        // Both disks are the test's own, under the build folder: covering the
        // system's /tmp would hide a checkout that lies under it.
        const QString base = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/xlsx-disk-") +
                             QString::number(QCoreApplication::applicationPid());
        m_dir = base + QStringLiteral("/report");
        if (!vztest::MountSmallDisk(m_dir, 4 * 1024 * 1024))
            GTEST_SKIP() << "a private tmpfs needs root";
        m_disks << m_dir;
        m_file = m_dir + QStringLiteral("/отчёт.xlsx");
        QString error;
        ASSERT_TRUE(bigSheet(20, 1).Save(m_file, &error)) << error.toStdString();
        m_old = ReadAll(m_file);
    }
    void TearDown() override {
        if (m_tmpdirSet) {
            if (m_oldTmpdir.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", m_oldTmpdir);
        }
        for (const QString& disk : std::as_const(m_disks)) {
            vztest::UnmountSmallDisk(disk);
            QDir().rmdir(disk);
        }
        if (!m_disks.isEmpty())
            QDir().rmdir(QFileInfo(m_dir).absolutePath());
    }
    // A full disk of the test's own as the process's temporary folder, where
    // the library puts its files when it is not told where.
    void FillTemporaryFolder() {
        const QString tmp = QFileInfo(m_dir).absolutePath() + QStringLiteral("/tmp");
        ASSERT_TRUE(vztest::MountSmallDisk(tmp, 64 * 1024));
        m_disks << tmp;
        vztest::FillDisk(tmp, 1024);
        m_oldTmpdir = qgetenv("TMPDIR");
        m_tmpdirSet = true;
        qputenv("TMPDIR", QFile::encodeName(tmp));
    }
    QString m_dir, m_file;
    QStringList m_disks;
    QByteArray m_old, m_oldTmpdir;
    bool m_tmpdirSet = false;
};

TEST_F(XlsxSmallDisk, AFullTmpFolderDoesNotCutTheReport) {
    FillTemporaryFolder();
    const TXlsxSheet s = bigSheet(6000, 2);
    QString error;
    ASSERT_TRUE(s.Save(m_file, &error)) << error.toStdString();
    expectReadsBack(m_file, s);
}

// Each failed save names its cause as every saver of the program does, keeps
// the old report and leaves nothing behind.
TEST_F(XlsxSmallDisk, AFullDiskFailsTheSaveAndKeepsTheOldReport) {
    vztest::FillDisk(m_dir, 300 * 1024);
    QString error;
    EXPECT_FALSE(bigSheet(6000, 2).Save(m_file, &error));
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Не удалось записать книгу %1: недостаточно места на диске")
                  .arg(m_file)
                  .toStdString());
    EXPECT_EQ(ReadAll(m_file), m_old);
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The package of 6000 rows takes about 150 KB, the library's temporary file
// of its sheet several times that: a limit below both, and one that the
// package fits but that temporary file does not; the limit's signal ignored,
// or with the handling that would end the program.
TEST_F(XlsxSmallDisk, AFileSizeLimitFailsTheSaveAndKeepsTheOldReport) {
    const TXlsxSheet sheet = bigSheet(6000, 2);
    for (const rlim_t limit : {rlim_t(64 * 1024), rlim_t(300 * 1024)})
        for (const auto handling : {SIG_IGN, SIG_DFL}) {
            SCOPED_TRACE(testing::Message()
                         << limit << (handling == SIG_IGN ? " ignored" : " default"));
            rlimit saved{};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto oldHandler = std::signal(SIGXFSZ, handling);
            rlimit limited = saved;
            limited.rlim_cur = limit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
            QString error;
            const bool ok = sheet.Save(m_file, &error);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            EXPECT_EQ(std::signal(SIGXFSZ, oldHandler), handling);
            EXPECT_FALSE(ok);
            EXPECT_EQ(
                error.toStdString(),
                QStringLiteral("Не удалось записать книгу %1: превышен допустимый размер файла")
                    .arg(m_file)
                    .toStdString());
            EXPECT_EQ(ReadAll(m_file), m_old);
            EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    // The package fits the second limit.
    QString error;
    ASSERT_TRUE(sheet.Save(m_file, &error)) << error.toStdString();
    EXPECT_LT(QFileInfo(m_file).size(), 300 * 1024);
}

// An empty part costs nothing: the leak checker sees every copy freed.
TEST(ZipPackage, EmptyAndFullPartsReadBack) {
    QString error;
    const QByteArray package = BuildZipPackage(
        {{QStringLiteral("empty.xml"), QByteArray()}, {QStringLiteral("a/b.xml"), "<b/>"}}, &error);
    ASSERT_FALSE(package.isEmpty()) << error.toStdString();
    const QList<TZipEntry> entries = ReadZipEntries(package);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Name, QStringLiteral("empty.xml"));
    EXPECT_TRUE(entries[0].Data.isEmpty());
    EXPECT_FALSE(entries[0].Data.isNull());
    EXPECT_EQ(entries[1].Data, QByteArray("<b/>"));
    EXPECT_EQ(ReadZipEntry(package, QStringLiteral("a/b.xml")), QByteArray("<b/>"));
    EXPECT_TRUE(ReadZipEntry(package, QStringLiteral("none")).isNull());
}
