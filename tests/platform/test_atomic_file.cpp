// Writing whole files on a full, read-only or size-limited disk: every failed
// save is reported with its reason and leaves the old file byte for byte.

#include "AAtomicFile.h"
#include "AIniFile.h"
#include "ARegistryStore.h"
#include "AWorkbookReader.h"
#include "AXlsxWriter.h"
#include "OrdinaryUserSave.h"
#include "SmallDisk.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>

#include <gtest/gtest.h>

// Failures show names and messages as text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using vztest::kNobody;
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

// A save under a file-size limit of 8 KiB, the limit put back after.
bool writeUnderSizeLimit(const QString& path, const QByteArray& data, QString* reason) {
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    rlimit limited = saved;
    limited.rlim_cur = 8192;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        return false;
    const bool ok = WriteFileAtomically(path, data, reason);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    return ok;
}

// Test names and logs show the writer's name, not the record's bytes.
void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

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
        m_dir =
            QString::fromLatin1(w.name) == QLatin1String("registry")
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

// Whether the limit's signal is ignored or would end the process, the save
// fails with its reason, and the signal's handling is as it was after.
TEST(AtomicFile, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/a.rtf");
    ASSERT_TRUE(WriteFileAtomically(path, Pattern(1000, 1)));
    const QByteArray old = ReadAll(path);

    for (const auto handling : {SIG_IGN, SIG_DFL}) {
        SCOPED_TRACE(handling == SIG_IGN ? "ignored" : "default");
        const auto oldHandler = std::signal(SIGXFSZ, handling);
        QString reason;
        const bool ok = writeUnderSizeLimit(path, Pattern(20000, 2), &reason);
        EXPECT_EQ(std::signal(SIGXFSZ, oldHandler), handling);

        EXPECT_FALSE(ok);
        EXPECT_EQ(reason, QStringLiteral("превышен допустимый размер файла"));
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST_P(ReadOnlyTargetTest, AReadOnlyFileIsRefusedAndKept) {
    const Writer& w = GetParam();
    vztest::TemporaryDirForAll tmp;
    if (!tmp.isValid())
        GTEST_SKIP() << tmp.Why();
    // A folder that everybody may write, holding a file nobody may write.
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::Permissions(0x7777)));
    const QString path = tmp.path() + QStringLiteral("/Пример.grh");
    QString reason;
    ASSERT_TRUE(w.write(path, 2000, 1, &reason)) << reason.toStdString();
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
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
INSTANTIATE_TEST_SUITE_P(Writers, ReadOnlyTargetTest, ::testing::Values(kWriters[0], kWriters[1]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, KeepsPermissionsAndFollowsALink) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/scheme.grh");
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = tmp.path() + QStringLiteral("/link.grh");
    ASSERT_TRUE(QFile::link(path, link));

    ASSERT_TRUE(WriteFileAtomically(link, "two"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(path), QByteArray("two"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A file that cannot be read is reported with a Russian reason: the system's
// own texts are English.
TEST(FileReasons, AFileThatCannotBeReadIsToldInRussian) {
    QTemporaryDir tmp;
    const struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"missing file", tmp.filePath(QStringLiteral("нет.xlsx")),
         QStringLiteral("файл не найден")},
        {"missing folder", tmp.filePath(QStringLiteral("нет/книга.xlsx")),
         QStringLiteral("папка не найдена")},
        {"folder", tmp.path(), QStringLiteral("указанный путь является папкой")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(c.path);
        EXPECT_FALSE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(FileDeviceReason(f), c.reason);
        TAWorkbook book;
        QString error;
        EXPECT_FALSE(book.Open(c.path, &error));
        EXPECT_EQ(error, QStringLiteral("Не удалось открыть файл: ") + c.reason);
    }
    QFile fine(tmp.filePath(QStringLiteral("есть.txt")));
    ASSERT_TRUE(fine.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileDeviceReason(fine), QString());
}

TEST(FileReasons, AnExceptionKeepsARussianTextAndDropsALibrarysEnglish) {
    EXPECT_EQ(ExceptionReason(std::bad_alloc()), QStringLiteral("недостаточно памяти"));
    EXPECT_EQ(ExceptionReason(std::runtime_error("basic_string::_M_create")), QString());
    EXPECT_EQ(ExceptionReason(EIniFileError(QStringLiteral("Не удалось записать файл a.ini"))),
              QStringLiteral("Не удалось записать файл a.ini"));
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

namespace {

pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A temporary file's name of ours for a save of `target` by process `pid`.
QString leftoverName(const QString& target, qint64 pid, const char* unique = "Ab3xY9",
                     const QByteArray& host = SaveHostTag()) {
    return QFile::decodeName(SaveTemporaryName(target, pid, host, unique));
}

// The host part of the names that earlier versions gave their files.
QString oldHostTag() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    QByteArray tag(name);
    for (char& c : tag)
        if (!std::isalnum(uchar(c)) && c != '-')
            c = '_';
    return QString::fromLatin1(tag.left(64));
}

void writePlainly(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

} // namespace

// Temporary files of killed saves go at the next save into the folder,
// whatever process id their names carry: an instance in a pid namespace of
// its own names its files with ids that here belong to init, a kernel thread
// or any other process, this one included. A live save's file (locked by its
// writer: this process, another one, or one that this process cannot see),
// another host's or user's, a name that only looks like ours (a person's, or
// of the naming of earlier versions) and any other name stay.
TEST(AtomicFile, TheNextSaveRemovesOnlyTheLeftoversOfEndedSaves) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    const qint64 dead = endedProcess();
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::pause();
        ::_exit(0);
    }
    const QString scheme = QStringLiteral("Пример.grh");
    enum Kind { Plain, Locked, HeldByChild, Others, Folder, Link };
    struct Case {
        QString Name;
        bool Removed;
        Kind What = Plain;
    };
    QString forged = leftoverName(scheme, dead);
    forged[forged.size() - 1] = forged.back() == u'0' ? u'1' : u'0';
    const Case cases[] = {
        {leftoverName(scheme, dead), true},
        {leftoverName(QStringLiteral("отчёт.xlsx"), dead, "q1W2e3"), true},
        {leftoverName(scheme, 1), true},
        {leftoverName(scheme, 2, "kthr02"), true},
        {leftoverName(scheme, sleeper), true},
        {leftoverName(scheme, QCoreApplication::applicationPid()), true},
        {leftoverName(scheme, dead, "Ab3xY9", "0badc0de"), false},
        {leftoverName(scheme, dead, "locked"), false, Locked},
        {leftoverName(scheme, 1, "child1"), false, HeldByChild},
        {leftoverName(scheme, dead, "others"), false, Others},
        {leftoverName(scheme, dead, "folder"), false, Folder},
        {leftoverName(scheme, dead, "link00"), false, Link},
        {leftoverName(scheme, 99999999999LL), false},
        {forged, false},
        {QStringLiteral("Итоги.vzsave.%1.%2.backup").arg(dead).arg(oldHostTag()), false},
        {QStringLiteral("Пример.grh.vzsave.%1.%2.Ab3xY9").arg(dead).arg(oldHostTag()), false},
        {QStringLiteral("Пример.grh.Ab3xY9"), false},
        {QStringLiteral("Пример.grh.vzsave.%1.txt").arg(dead), false},
        {scheme, false},
    };
    int lockFd = -1;
    bool othersMade = false;
    for (const Case& c : cases) {
        const QString path = dir + u'/' + c.Name;
        if (c.What == Folder) {
            ASSERT_TRUE(QDir().mkdir(path));
            continue;
        }
        if (c.What == Link) {
            ASSERT_TRUE(QFile::link(dir + u'/' + scheme, path));
            continue;
        }
        // Written plainly: a save here would already clean the folder.
        writePlainly(path, "x");
        if (c.What == Locked) {
            // Held as a writer in another pid namespace would hold it.
            lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
        }
        if (c.What == Others)
            othersMade =
                ::geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    }
    // A writer of another instance, alive, holds its file's lock.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        for (const Case& c : cases)
            if (c.What == HeldByChild) {
                const int fd =
                    ::open(QFile::encodeName(dir + u'/' + c.Name).constData(), O_RDONLY);
                if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                    std::perror("a live save's file could not be held");
                    ::_exit(1);
                }
            }
        if (::write(held[1], "x", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    // Only the holder writes: should it fail, the read ends at once.
    ::close(held[1]);
    char ready = 0;
    const ssize_t readied = ::read(held[0], &ready, 1);
    ::close(held[0]);
    if (readied != 1) {
        for (const pid_t child : {sleeper, holder}) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        FAIL() << "the holder of the live save's file failed";
    }

    ASSERT_TRUE(WriteFileAtomically(dir + QStringLiteral("/Новая.grh"), "new"));
    for (const Case& c : cases) {
        if (c.What == Others && !othersMade)
            continue;
        EXPECT_EQ(!QFileInfo(dir + u'/' + c.Name).exists() &&
                      !QFileInfo(dir + u'/' + c.Name).isSymLink(),
                  c.Removed)
            << c.Name.toStdString();
    }
    for (const pid_t child : {sleeper, holder}) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    if (lockFd >= 0)
        ::close(lockFd);
}

// A file opened from a leftover's name (to get the work back) cannot be saved
// under that name: the next save into the folder would take it for a killed
// save's leftover and remove it. The save is refused by every writer with a
// reason that asks for another name, and the file is kept, as is any file of
// the naming of earlier versions, which is saved as any other name.
TEST(AtomicFile, ASaveUnderALeftoversNameIsRefusedAndKeepsTheFile) {
    QTemporaryDir tmp;
    const qint64 dead = endedProcess();
    const QString refusal = FileErrorReason(kTemporaryFileNameError);
    EXPECT_EQ(refusal, QStringLiteral("так программа называет свои временные файлы сохранения, "
                                      "выберите другое имя файла"));
    const QString leftover = leftoverName(QStringLiteral("Итоги.grh"), dead);
    const QString oldNaming = QStringLiteral("Итоги.grh.vzsave.%1.%2.Ab3xY9").arg(dead).arg(oldHostTag());
    const struct {
        const char* writer;
        QString name;
        std::function<bool(const QString&, QString*)> save;
        QString reason; // empty: saved
    } cases[] = {
        {"raw", leftover,
         [](const QString& path, QString* reason) {
             return WriteFileAtomically(path, Pattern(3000, 3), reason);
         },
         refusal},
        {"raw under a size limit", leftover,
         [](const QString& path, QString* reason) {
             return writeUnderSizeLimit(path, Pattern(20000, 2), reason);
         },
         refusal},
        {"ini", leftover, [](const QString& path,
                             QString* reason) { return iniWrite(path, 3000, 3, reason); },
         QStringLiteral("Не удалось записать файл %1: %2").arg(tmp.path() + u'/' + leftover,
                                                              refusal)},
        {"xlsx", leftover,
         [](const QString& path, QString* reason) {
             TXlsxSheet sheet;
             sheet.SetText(1, 1, QStringLiteral("Итоги"));
             return sheet.Save(path, reason);
         },
         QStringLiteral("Не удалось записать книгу %1: %2").arg(tmp.path() + u'/' + leftover,
                                                               refusal)},
        {"raw under a size limit", oldNaming,
         [](const QString& path, QString* reason) {
             return writeUnderSizeLimit(path, Pattern(20000, 2), reason);
         },
         QStringLiteral("превышен допустимый размер файла")},
        {"raw", oldNaming,
         [](const QString& path, QString* reason) {
             return WriteFileAtomically(path, Pattern(3000, 3), reason);
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " " + c.name.toStdString());
        const QString path = tmp.path() + u'/' + c.name;
        writePlainly(path, Pattern(1000, 1));
        QString reason;
        EXPECT_EQ(c.save(path, &reason), c.reason.isEmpty());
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(ReadAll(path), c.reason.isEmpty() ? Pattern(3000, 3) : Pattern(1000, 1));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
        ASSERT_TRUE(QFile::remove(path));
    }
}

// The name a save that cannot lock its folder gives its file is refused as
// a target too, and the file kept; the form is part of the check, so that a
// name of the other form with its mark changed is no name of ours and is
// saved as any other.
TEST(AtomicFile, ASaveUnderTheNameOfAFileOfASaveWithoutTheFolderLockIsRefused) {
    QTemporaryDir tmp;
    const qint64 dead = endedProcess();
    const QString unlocked = QFile::decodeName(SaveTemporaryName(
        QStringLiteral("Итоги.grh"), dead, SaveHostTag(), "Ab3xY9", 255, TSaveFolderLock::NotHeld));
    ASSERT_TRUE(unlocked.contains(QStringLiteral(".vzsavu."))) << unlocked.toStdString();
    QString changed = leftoverName(QStringLiteral("Итоги.grh"), dead);
    changed.replace(QStringLiteral(".vzsave."), QStringLiteral(".vzsavu."));
    const struct {
        QString name;
        bool refused;
    } cases[] = {{unlocked, true}, {changed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = tmp.path() + u'/' + c.name;
        writePlainly(path, Pattern(1000, 1));
        QString reason;
        EXPECT_EQ(WriteFileAtomically(path, Pattern(3000, 3), &reason), !c.refused);
        EXPECT_EQ(reason, c.refused ? FileErrorReason(kTemporaryFileNameError) : QString());
        EXPECT_EQ(ReadAll(path), c.refused ? Pattern(1000, 1) : Pattern(3000, 3));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Every name the file system takes can be saved: the temporary name is cut
// to the folder's limit, stays ours (a killed save's goes at the next save)
// and ends where a character ends.
TEST(AtomicFile, ANameAsLongAsTheFileSystemTakesIsSaved) {
    QTemporaryDir tmp;
    const qint64 dead = endedProcess();
    const QString cyrillic = QStringLiteral("Ж");
    const QString names[] = {
        cyrillic.repeated(116) + QStringLiteral(".grh"),       // 236 bytes
        cyrillic.repeated(90) + QStringLiteral(".grh"),        // 184 bytes
        cyrillic.repeated(125) + QStringLiteral("a.grh"),      // 255 bytes
        QString(251, u'a') + QStringLiteral(".grh"),           // 255 bytes
        QStringLiteral("a") + cyrillic.repeated(127),          // 255 bytes
    };
    QStringList temporaries;
    SetSaveTemporaryCreatedHook([&](const QString& path) { temporaries << path; });
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        const QString path = tmp.path() + u'/' + name;
        const QString leftover = leftoverName(name, dead);
        EXPECT_LE(QFile::encodeName(leftover).size(), 255);
        EXPECT_EQ(QString::fromUtf8(QFile::encodeName(leftover)).toUtf8(),
                  QFile::encodeName(leftover));
        writePlainly(tmp.path() + u'/' + leftover, "cut");

        QString reason;
        EXPECT_TRUE(WriteFileAtomically(path, Pattern(5000, 4), &reason)) << reason.toStdString();
        EXPECT_EQ(ReadAll(path), Pattern(5000, 4));
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + u'/' + leftover));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{name});
        ASSERT_TRUE(QFile::remove(path));
    }
    SetSaveTemporaryCreatedHook({});
    ASSERT_EQ(temporaries.size(), std::size(names));
    for (const QString& t : temporaries) {
        EXPECT_LE(QFile::encodeName(QFileInfo(t).fileName()).size(), 255);
        EXPECT_TRUE(QFileInfo(t).fileName().contains(QStringLiteral(".vzsave.")));
    }
}

// Another instance of the program whose processes this one cannot see (a
// sandbox or container) cleans the folder at the very moment a save of this
// one has made its temporary file and not yet locked it: the file is kept
// and the save succeeds. The other instance is a process of its own, and the
// names' process ids tell it nothing.
TEST(AtomicFile, ACleanUpOfAnInstanceThatCannotSeeTheWriterKeepsItsNewFile) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    int ask[2], done[2];
    ASSERT_EQ(::pipe(ask), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t cleaner = ::fork();
    if (cleaner == 0) {
        ::close(ask[1]);
        ::close(done[0]);
        char c = 0;
        while (::read(ask[0], &c, 1) == 1) {
            const char removed = char(RemoveLeftTemporaryFiles(dir));
            if (::write(done[1], &removed, 1) != 1)
                break;
        }
        ::_exit(0);
    }
    ::close(ask[0]);
    ::close(done[1]);
    int cleanings = 0, removedLive = 0;
    SetSaveTemporaryCreatedHook([&](const QString&) {
        char c = 1;
        if (::write(ask[1], &c, 1) == 1 && ::read(done[0], &c, 1) == 1) {
            ++cleanings;
            removedLive += c;
        }
    });
    QStringList failures;
    for (int i = 0; i < 10; ++i) {
        QString reason;
        const QString path = dir + QStringLiteral("/Шахта %1.grh").arg(i % 3);
        if (!WriteFileAtomically(path, Pattern(2000 + i, i), &reason) ||
            ReadAll(path) != Pattern(2000 + i, i))
            failures << reason;
    }
    SetSaveTemporaryCreatedHook({});
    ::close(ask[1]);
    ::waitpid(cleaner, nullptr, 0);
    ::close(done[0]);
    EXPECT_EQ(cleanings, 10);
    EXPECT_EQ(removedLive, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u';').toStdString();

    // Outside that moment the same clean-up removes an ended save's file.
    const QString left = dir + u'/' + leftoverName(QStringLiteral("Шахта 0.grh"), endedProcess());
    writePlainly(left, "cut");
    EXPECT_EQ(RemoveLeftTemporaryFiles(dir), 1);
    EXPECT_FALSE(QFileInfo::exists(left));
}

// Two instances of the program saving into one folder at once, while a third
// is killed in its saves again and again: neither live save ever loses its
// temporary file to the other's cleaning, and once the killed one is gone the
// next save leaves nothing but the saved files.
TEST(AtomicFile, SavesOfTwoInstancesIntoOneFolderNeverRemoveEachOthersFiles) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    auto saver = [&](const QString& own, int seed) {
        const pid_t child = ::fork();
        if (child == 0) {
            QString reason;
            for (int i = 0; i < 150; ++i)
                for (const QString& name : {own, QStringLiteral("общий.grh")})
                    if (!WriteFileAtomically(dir + u'/' + name, Pattern(30000 + i, seed),
                                             &reason)) {
                        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(reason));
                        ::_exit(1);
                    }
            ::_exit(0);
        }
        return child;
    };
    const pid_t a = saver(QStringLiteral("a.grh"), 1);
    const pid_t b = saver(QStringLiteral("b.grh"), 2);
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        const pid_t victim = ::fork();
        if (victim == 0)
            for (;;)
                WriteFileAtomically(dir + QStringLiteral("/c.grh"), Pattern(200000, 3));
        ::usleep(2000 + 1000 * (round % 7));
        ::kill(victim, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        ++killed;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(::waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(WriteFileAtomically(dir + QStringLiteral("/c.grh"), "c"));
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("a.grh"), QStringLiteral("b.grh"),
                                 QStringLiteral("c.grh"), QStringLiteral("общий.grh")}))
        << left.join(u' ').toStdString() << " after " << killed << " killed saves";
}

// A save of an instance in a pid namespace of its own (a sandbox or
// container), killed, leaves a file whose name carries the process id it had
// there, 1: here that is init, alive. The next save outside removes the file
// all the same, since no one holds its lock.
TEST(AtomicFile, AKilledSaveOfASandboxedInstanceGoesAtTheNextSave) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
            ::_exit(2);
        const pid_t sandboxed = ::fork();
        if (sandboxed == 0) {
            // Ends in the middle of its save, as a killed process does: no
            // destructor runs and its temporary file stays.
            SetSaveTemporaryCreatedHook([&](const QString& path) {
                const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
                if (::write(told[1], name.constData(), size_t(name.size())) != name.size())
                    ::_exit(1);
                ::_exit(0);
            });
            WriteFileAtomically(dir + QStringLiteral("/Шахта.grh"), Pattern(5000, 1));
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(sandboxed, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(told[1]);
    char name[512] = {};
    const ssize_t n = ::read(told[0], name, sizeof name - 1);
    ::close(told[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no pid namespace can be made here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(n, 0);
    const QString left = QFile::decodeName(QByteArray(name, int(n)));
    ASSERT_TRUE(left.startsWith(QStringLiteral("Шахта.grh.vzsave.1."))) << left.toStdString();
    ASSERT_TRUE(QFileInfo::exists(dir + u'/' + left));

    ASSERT_TRUE(WriteFileAtomically(dir + QStringLiteral("/Новая.grh"), "new"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Новая.grh")});
}

// A save whose written file someone removes before it is renamed over the
// target fails naming that, not a missing folder (the folder is there), and
// the old file stays as it was; so does a save whose folder goes meanwhile,
// which names the folder.
TEST(AtomicFile, ASaveWhoseFileOrFolderGoesMeanwhileNamesWhatWent) {
    const struct {
        const char* name;
        bool folderGoes;
        QString reason;
    } cases[] = {
        {"its file removed", false, QStringLiteral("временный файл сохранения удалён до замены файла")},
        {"its folder removed", true, QStringLiteral("папка не найдена")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/папка");
        ASSERT_TRUE(QDir().mkdir(dir));
        const QString path = dir + QStringLiteral("/Шахта.grh");
        writePlainly(path, "old");
        const QString moved = tmp.path() + QStringLiteral("/Шахта.grh");
        SetSaveModeGivenHook([&](const QString& temporary) {
            ASSERT_TRUE(QFile::remove(temporary));
            if (c.folderGoes) {
                ASSERT_TRUE(QFile::rename(path, moved));
                ASSERT_TRUE(QDir().rmdir(dir));
            }
        });
        QString reason;
        EXPECT_FALSE(WriteFileAtomically(path, Pattern(3000, 1), &reason));
        SetSaveModeGivenHook({});
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(ReadAll(c.folderGoes ? moved : path), QByteArray("old"));
        if (!c.folderGoes) {
            EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("Шахта.grh")});
        }
    }
}

// The clean-up removes only the very file it found ended. When another
// instance (one that does not see this one's locks) renames its save over
// the leftover's name between the check and the removal, the saved file
// stays under that name with its bytes; without such a rename the leftover
// goes, and nothing else is left in the folder.
TEST(AtomicFile, ACleanUpRemovesOnlyTheFileItFoundEnded) {
    const qint64 dead = endedProcess();
    for (const bool renamedOver : {false, true}) {
        SCOPED_TRACE(renamedOver ? "a save renamed over the name" : "left alone");
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        const QString left = dir + u'/' + leftoverName(QStringLiteral("Итоги.grh"), dead);
        writePlainly(left, "cut");
        const QString saved = dir + QStringLiteral("/другой сохраняет");
        writePlainly(saved, Pattern(4000, 7));
        QStringList checked;
        SetLeftoverCheckedHook([&](const QString& path) {
            checked << path;
            if (renamedOver) {
                ASSERT_EQ(::rename(QFile::encodeName(saved).constData(),
                                   QFile::encodeName(path).constData()),
                          0);
            }
        });
        const QString scheme = dir + QStringLiteral("/Шахта.grh");
        ASSERT_TRUE(WriteFileAtomically(scheme, "scheme"));
        SetLeftoverCheckedHook({});

        EXPECT_EQ(checked, QStringList{left});
        EXPECT_EQ(ReadAll(scheme), QByteArray("scheme"));
        QStringList expected{QFileInfo(scheme).fileName()};
        if (renamedOver) {
            EXPECT_EQ(ReadAll(left), Pattern(4000, 7));
            expected << QFileInfo(left).fileName();
        } else {
            EXPECT_FALSE(QFileInfo::exists(left));
            expected << QFileInfo(saved).fileName();
        }
        QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        expected.sort();
        EXPECT_EQ(files, expected);
    }
}

namespace {

// Runs `body` in a child process that has dropped every right of root and
// is an ordinary user (uid and gid 65534, no other groups), so that the
// owner's bits of a file hold for it as for anyone. The child's wait status;
// -1 where the ids cannot be dropped (the test does not run as root). What
// fails in the child is told on its standard error.
int asOrdinaryUserInChild(const std::function<int()>& body) {
    if (::geteuid() != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        vztest::BecomeOrdinaryUser();
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder of the test that the ordinary user may write into.
QString folderForAll(const vztest::TemporaryDirForAll& tmp) {
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0777);
    return tmp.path();
}


} // namespace

// A save killed while it writes, of a target whose owner may write but not
// read it (mode 0200), or that its user may write only as one of its group,
// leaves its temporary file behind; the target keeps the version before, and
// the next save into the folder removes the leftover and keeps the mode.
TEST(AtomicFile, AKilledSaveOfATargetOfAnyModeLeavesWhatTheNextSaveRemoves) {
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
    } cases[] = {
        {"write-only", 0200, kNobody},
        {"writable by its group only", 0020, 0},
        {"read and write", 0644, kNobody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vztest::TemporaryDirForAll tmp;
        if (!tmp.isValid())
            GTEST_SKIP() << tmp.Why();
        const QString dir = folderForAll(tmp);
        const QString path = dir + QStringLiteral("/Шахта.grh");
        writePlainly(path, "old");
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);

        // Killed as a write beyond the file-size limit ends a process that
        // does not catch the signal: in the middle of writing the data.
        const int killed = asOrdinaryUserInChild([&] {
            ::prctl(PR_SET_DUMPABLE, 0);
            SetSaveTemporaryCreatedHook([](const QString&) {
                ::signal(SIGXFSZ, SIG_DFL);
                const struct rlimit limit {1000, 1000};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
            WriteFileAtomically(path, Pattern(100000, 1));
            return 1;
        });
        if (killed == -1)
            GTEST_SKIP() << "needs root to act as an ordinary user";
        ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGXFSZ) << killed;
        EXPECT_EQ(ReadAll(path), QByteArray("old"));
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);

        const int saved = asOrdinaryUserInChild([&] { return vztest::SaveInChild(path, Pattern(3000, 2)); });
        ASSERT_TRUE(WIFEXITED(saved) && WEXITSTATUS(saved) == 0) << saved;
        EXPECT_EQ(ReadAll(path), Pattern(3000, 2));
        EXPECT_EQ(modeOf(path), c.mode);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
    }
}

// A save killed after its file took the target's mode, which may deny its
// owner reading or even writing it, leaves a file that the next save's
// clean-up still removes; a live save's file of such a mode stays, locked,
// with its mode as it was.
TEST(AtomicFile, ALeftoverItsOwnerMayNotReadGoesAndALiveOneKeepsItsMode) {
    vztest::TemporaryDirForAll tmp;
    if (!tmp.isValid())
        GTEST_SKIP() << tmp.Why();
    const QString dir = folderForAll(tmp);
    const qint64 dead = endedProcess();
    const struct {
        const char* unique;
        mode_t mode;
        bool live;
    } cases[] = {
        {"wonly0", 0200, false}, {"group0", 0020, false}, {"none00", 0000, false},
        {"ronly0", 0400, false}, {"wonlyL", 0200, true},  {"none0L", 0000, true},
    };
    const auto nameOf = [&](const char* unique) {
        return dir + u'/' + leftoverName(QStringLiteral("Шахта.grh"), dead, unique);
    };
    const int status = asOrdinaryUserInChild([&] {
        int ready[2];
        if (::pipe(ready) != 0)
            return 2;
        // Made as a save makes its file, then given the target's mode; the
        // live ones are held locked by a writer of their own.
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::close(ready[0]);
            for (const auto& c : cases) {
                const int fd = ::open(QFile::encodeName(nameOf(c.unique)).constData(),
                                      O_RDWR | O_CREAT | O_EXCL, 0600);
                if (fd < 0 || ::write(fd, "cut", 3) != 3 || ::fchmod(fd, c.mode) != 0 ||
                    (c.live && ::flock(fd, LOCK_EX | LOCK_NB) != 0)) {
                    std::fprintf(stderr, "%s could not be made and held: %s\n", c.unique,
                                 std::strerror(errno));
                    ::_exit(3);
                }
                if (!c.live)
                    ::close(fd);
            }
            if (::write(ready[1], "x", 1) != 1)
                ::_exit(3);
            ::pause();
            ::_exit(0);
        }
        // Only the holder writes: should it fail, the read ends at once.
        ::close(ready[1]);
        char c = 0;
        const bool held = ::read(ready[0], &c, 1) == 1;
        const int saved = held ? vztest::SaveInChild(dir + QStringLiteral("/Новая.grh"), "new") : 3;
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        return saved;
    });
    if (status == -1)
        GTEST_SKIP() << "needs root to act as an ordinary user";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unique);
        EXPECT_EQ(QFileInfo::exists(nameOf(c.unique)), c.live);
        if (c.live) {
            EXPECT_EQ(modeOf(nameOf(c.unique)), c.mode);
        }
    }
}
