// Writing whole files on a full, read-only or size-limited disk: every failed
// save is reported with its reason and leaves the old file byte for byte.

#include "AAtomicFile.h"
#include "AIniFile.h"
#include "ARegistryStore.h"
#include "SmallDisk.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using vztest::Pattern;
using vztest::ReadAll;

namespace {

// One writer of the program: writes `size` bytes' worth of content to the
// file at `path`; false (with the reason) when the save failed.
struct Writer {
    const char* name;
    std::function<bool(const QString& path, qsizetype size, int seed, QString* reason)> write;
};

bool rawWrite(const QString& path, qsizetype size, int seed, QString* reason) {
    return WriteFileAtomically(path, Pattern(size, seed), reason);
}

bool iniWrite(const QString& path, qsizetype size, int seed, QString* reason) {
    try {
        AIniFile ini(path);
        ini.writeString(QStringLiteral("App"), QStringLiteral("Value"),
                        QString::fromLatin1(Pattern(size, seed)));
        return true;
    } catch (const EIniFileError& e) {
        *reason = QString::fromStdString(e.what());
        return false;
    }
}

// The registry keeps its file in its own place; `path` is ignored.
bool registryWrite(const QString&, qsizetype size, int seed, QString* reason) {
    try {
        ARegistryStore s;
        s.openKey(QStringLiteral("Software\\VzDiskTest"), true);
        s.writeString(QStringLiteral("Value"), QString::fromLatin1(Pattern(size, seed)));
        return true;
    } catch (const ERegistryError& e) {
        *reason = QString::fromStdString(e.what());
        return false;
    }
}

// Test names and logs show the writer's name, not the record's bytes.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer kWriters[] = {
    {"raw", rawWrite},
    {"ini", iniWrite},
    {"registry", registryWrite},
};

class SmallDiskTest : public ::testing::TestWithParam<std::tuple<Writer, qsizetype>> {
protected:
    void SetUp() override {
        const Writer& w = std::get<0>(GetParam());
        // The registry file lives under the test's config folder.
        m_dir = QString::fromLatin1(w.name) == QLatin1String("registry")
                    ? QFileInfo(ARegistryStore::storageFile(RegistryRoot::CurrentUser)).absolutePath()
                    : m_tmp.path() + QStringLiteral("/disk");
        if (!vztest::MountSmallDisk(m_dir, 256 * 1024))
            GTEST_SKIP() << "a private tmpfs needs root";
        m_mounted = true;
        m_file = QString::fromLatin1(w.name) == QLatin1String("registry")
                     ? ARegistryStore::storageFile(RegistryRoot::CurrentUser)
                     : m_dir + QStringLiteral("/Пример.grh");
    }
    void TearDown() override {
        if (m_mounted)
            vztest::UnmountSmallDisk(m_dir);
    }
    QTemporaryDir m_tmp;
    QString m_dir, m_file;
    bool m_mounted = false;
};

TEST_P(SmallDiskTest, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    const auto& [w, size] = GetParam();
    QString reason;
    ASSERT_TRUE(w.write(m_file, 2000, 1, &reason)) << reason.toStdString();
    const QByteArray old = ReadAll(m_file);
    ASSERT_FALSE(old.isEmpty());

    vztest::FillDisk(m_dir, 4096);
    EXPECT_FALSE(w.write(m_file, size, 2, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("недостаточно места на диске")))
        << reason.toStdString();
    EXPECT_EQ(ReadAll(m_file), old);
    // Nothing is left behind but the old file and the filler.
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files).size(), 2);
}

TEST_P(SmallDiskTest, AReadOnlyDiskFailsTheSaveAndKeepsTheOldFile) {
    const auto& [w, size] = GetParam();
    QString reason;
    ASSERT_TRUE(w.write(m_file, 2000, 1, &reason)) << reason.toStdString();
    const QByteArray old = ReadAll(m_file);
    ASSERT_TRUE(vztest::RemountReadOnly(m_dir));
    EXPECT_FALSE(w.write(m_file, size, 2, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("только для чтения"))) << reason.toStdString();
    EXPECT_EQ(ReadAll(m_file), old);
}

class ReadOnlyTargetTest : public ::testing::TestWithParam<Writer> {};

std::string paramName(const ::testing::TestParamInfo<std::tuple<Writer, qsizetype>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           std::to_string(std::get<1>(info.param));
}

// Below and above the 16 KiB that a buffered writer would hold back.
INSTANTIATE_TEST_SUITE_P(Writers, SmallDiskTest,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::Values(qsizetype(10 * 1024),
                                                              qsizetype(40 * 1024))),
                         paramName);

TEST(AtomicFile, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/a.rtf");
    ASSERT_TRUE(WriteFileAtomically(path, Pattern(1000, 1)));
    const QByteArray old = ReadAll(path);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString reason;
    const bool ok = WriteFileAtomically(path, Pattern(20000, 2), &reason);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, QStringLiteral("превышен допустимый размер файла"));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
}

TEST_P(ReadOnlyTargetTest, AReadOnlyFileIsRefusedAndKept) {
    const Writer& w = GetParam();
    QTemporaryDir tmp;
    // A folder that everybody may write, holding a file nobody may write.
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::Permissions(0x7777)));
    const QString path = tmp.path() + QStringLiteral("/Пример.grh");
    QString reason;
    ASSERT_TRUE(w.write(path, 2000, 1, &reason)) << reason.toStdString();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray old = ReadAll(path);

    bool ok = true;
    if (!vztest::AsOrdinaryUser([&] { ok = w.write(path, 3000, 2, &reason); }))
        GTEST_SKIP() << "needs root to act as an ordinary user";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reason.contains(QStringLiteral("нет прав на запись"))) << reason.toStdString();
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
}

// The registry keeps its file elsewhere; the other writers take the path.
INSTANTIATE_TEST_SUITE_P(Writers, ReadOnlyTargetTest,
                         ::testing::Values(kWriters[0], kWriters[1]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, KeepsPermissionsAndFollowsALink) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/scheme.grh");
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = tmp.path() + QStringLiteral("/link.grh");
    ASSERT_TRUE(QFile::link(path, link));

    ASSERT_TRUE(WriteFileAtomically(link, "two"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(path), QByteArray("two"));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, MissingFolderOrAFolderAsTargetAreRefusedWithTheirReasons) {
    QTemporaryDir tmp;
    QString reason;
    EXPECT_FALSE(WriteFileAtomically(tmp.path() + QStringLiteral("/no/such/a.ini"), "x", &reason));
    EXPECT_EQ(reason, QStringLiteral("папка не найдена"));
    EXPECT_FALSE(WriteFileAtomically(tmp.path(), "x", &reason));
    EXPECT_EQ(reason, QStringLiteral("указанный путь является папкой"));
    EXPECT_FALSE(WriteFileAtomically(QString(), "x", &reason));
}

} // namespace
