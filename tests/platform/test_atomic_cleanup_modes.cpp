// The save's clean-up changes no file but the leftovers of ended saves: not a
// live save's file, not the target, not another name of a file, whatever
// their modes, and not even when the clean-up itself is killed at any point.
// Files its owner may neither read nor write are the hard case: such a file
// cannot be opened (and so not locked) by its owner as it is.

#include "AAtomicFile.h"
#include "OrdinaryUserSave.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <ostream>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using vztest::kNobody;
using vztest::Pattern;
using vztest::ReadAll;

// Failures show names as text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A process of an ordinary user (uid and gid 65534, no other groups than
// `groups`, no right of root left), so that the owner's bits of a file hold
// for it as for anyone, running `body` and ending with what it returns. A
// traced one stops before `body` for this process to follow it.
pid_t forkOrdinaryUser(const std::function<int()>& body, bool traced = false,
                       const std::vector<gid_t>& groups = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        vztest::BecomeOrdinaryUser(groups);
        if (traced && (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0))
            ::_exit(101);
        ::_exit(body());
    }
    return child;
}

// Reads what a child writes into a pipe until it closes its end (or it
// ends), at most `seconds` long: this process must hold no writing end of
// that pipe itself, so that a child that fails ends the wait at once.
QByteArray readFromChild(int fd, int seconds = 60) {
    QByteArray text;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, seconds * 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return text;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, n);
        if (text.endsWith('\n'))
            return text.chopped(1);
    }
}

// A write into a pipe whose reader is gone fails instead of ending the test
// process, for the time it lives.
class NoBrokenPipeSignal {
public:
    NoBrokenPipeSignal() : m_old(std::signal(SIGPIPE, SIG_IGN)) {}
    ~NoBrokenPipeSignal() { std::signal(SIGPIPE, m_old); }
    NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
    NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

private:
    void (*m_old)(int);
};

// A save of `target` by the ordinary user that stops at one moment of its
// run until the test lets it go: once its temporary file has its name, or
// once that file has the target's mode. The file's path is told at that
// moment (File()); a save that ends before tells nothing (File() empty), and
// the wait for it ends at once. The save is let go and waited for at the
// latest when the object goes.
class PausedSave {
public:
    enum Moment { Named, ModeGiven };

    PausedSave(const QString& target, const QByteArray& data, Moment moment) {
        int told[2], go[2];
        if (::pipe(told) != 0)
            return;
        if (::pipe(go) != 0) {
            ::close(told[0]);
            ::close(told[1]);
            return;
        }
        m_pid = forkOrdinaryUser([&] {
            ::close(told[0]);
            ::close(go[1]);
            const auto stop = [&](const QString& path) {
                const QByteArray name = QFile::encodeName(path) + '\n';
                char c = 0;
                if (::write(told[1], name.constData(), size_t(name.size())) != name.size() ||
                    ::read(go[0], &c, 1) != 1)
                    ::_exit(3);
            };
            if (moment == Named)
                SetSaveTemporaryCreatedHook(stop);
            else
                SetSaveModeGivenHook(stop);
            return vztest::SaveInChild(target, data);
        });
        // Only the save writes `told` and reads `go`.
        ::close(told[1]);
        ::close(go[0]);
        m_go = go[1];
        m_file = QFile::decodeName(readFromChild(told[0]));
        ::close(told[0]);
    }
    ~PausedSave() { Finish(); }
    PausedSave(const PausedSave&) = delete;
    PausedSave& operator=(const PausedSave&) = delete;

    const QString& File() const { return m_file; }

    // Lets the save go on and returns its wait status (-1 where it could
    // not be started).
    int Finish() {
        if (m_go >= 0) {
            if (::write(m_go, "x", 1) != 1 && !m_file.isEmpty())
                ADD_FAILURE() << "the save ended before it was let go";
            ::close(m_go);
            m_go = -1;
        }
        if (m_pid > 0) {
            ::waitpid(m_pid, &m_status, 0);
            m_pid = -1;
        }
        return m_status;
    }

private:
    const NoBrokenPipeSignal m_noSignal;
    pid_t m_pid = -1;
    int m_go = -1;
    int m_status = -1;
    QString m_file;
};

enum class Ending { Killed, Finished, NotTraced };

// Runs `body` as an ordinary user and kills it once `calls` of its system
// calls have acted, on the way into the next one: calls = 0, 1, 2... are
// every point at which a kill can leave the files, since only system calls
// change them. Finished (with the exit code in `code`) when `body` ended
// before.
Ending runKilledAfterCalls(int calls, const std::function<int()>& body, int* code = nullptr) {
    const pid_t child = forkOrdinaryUser(body, true);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return Ending::NotTraced;
    if (!WIFSTOPPED(status))
        return Ending::NotTraced;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(intptr_t(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)));
    // Each call stops on its way in and on its way out; the first stop is
    // the first call's way in.
    const long killAt = 2L * calls + 1;
    long stops = 0;
    int pass = 0; // a signal the child got, passed on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(pass))) != 0)
            break;
        pass = 0;
        if (::waitpid(child, &status, 0) != child)
            break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (code)
                *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return Ending::Finished;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80))
            pass = WSTOPSIG(status);
        else if (++stops == killAt)
            break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return Ending::Killed;
}

// Whether this process may act as an ordinary user and follow one's system
// calls (it runs as root and may trace).
bool canTraceOrdinaryUser() {
    if (::geteuid() != 0)
        return false;
    int code = -1;
    return runKilledAfterCalls(
               1 << 29, [] { return 7; }, &code) == Ending::Finished &&
           code == 7;
}

pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A temporary file's name of a save of `target` by process `pid`.
QString leftoverName(const QString& target, qint64 pid, const char* unique) {
    return QFile::decodeName(SaveTemporaryName(target, pid, SaveHostTag(), unique));
}

QByteArray pathOf(const QString& path) {
    return QFile::encodeName(path);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(pathOf(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A file of `bytes`, owned by `owner` (group: the ordinary user's), of `mode`.
void makeFile(const QString& path, const QByteArray& bytes, uid_t owner, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    ASSERT_EQ(::chown(pathOf(path).constData(), owner, kNobody), 0);
    ASSERT_EQ(::chmod(pathOf(path).constData(), mode), 0);
}

// What a file that must stay as it was holds: its bytes and mode.
struct Kept {
    QString path;
    QByteArray bytes;
    mode_t mode;
};

Kept keptNow(const QString& path) {
    return {path, ReadAll(path), modeOf(path)};
}

// Checks that every file of `kept` is there as it was; false at the first
// that is not.
bool expectKept(const QList<Kept>& kept, const std::string& when) {
    for (const Kept& k : kept) {
        const mode_t mode = modeOf(k.path);
        EXPECT_EQ(mode, k.mode) << QFileInfo(k.path).fileName().toStdString() << " " << when
                                << ": mode " << std::oct << k.mode << " became " << mode;
        EXPECT_EQ(ReadAll(k.path), k.bytes)
            << QFileInfo(k.path).fileName().toStdString() << " " << when;
        if (mode != k.mode || ReadAll(k.path) != k.bytes)
            return false;
    }
    return true;
}

} // namespace

// A file of the user's named as a leftover by a hard link: the other name's
// file (its owner may neither read nor write it) keeps its mode and bytes
// after a save into the folder, and the link stays, another name of a file
// that is no leftover.
TEST(AtomicCleanUpModes, ALeftoverNamedLinkOfAnotherFileLeavesThatFileAsItWas) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as an ordinary user";
    const qint64 dead = endedProcess();
    for (const mode_t mode : {mode_t(0000), mode_t(0020)}) {
        SCOPED_TRACE("mode 0" + QString::number(mode, 8).rightJustified(3, u'0').toStdString());
        vztest::TemporaryDirForAll tmp;
        if (!tmp.isValid())
            GTEST_SKIP() << tmp.Why();
        const QString dir = tmp.path();
        ASSERT_EQ(::chmod(pathOf(dir).constData(), 0777), 0);
        const QString other = dir + QStringLiteral("/Итоги.grh");
        makeFile(other, Pattern(700, 5), kNobody, mode);
        const QString link = dir + u'/' + leftoverName(QStringLiteral("Итоги.grh"), dead, "Lnk001");
        ASSERT_EQ(::link(pathOf(other).constData(), pathOf(link).constData()), 0);
        const QList<Kept> kept{keptNow(other), keptNow(link)};

        const QString scheme = dir + QStringLiteral("/Шахта.grh");
        const pid_t saver = forkOrdinaryUser([&] { return vztest::SaveInChild(scheme, "new"); });
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadAll(scheme), QByteArray("new"));
        expectKept(kept, "after a save");
    }
}

namespace {

// Kills `cleanUp` (run as an ordinary user) after each number of its system
// calls in turn, 0, 1, 2..., until it ends by itself, and checks after each
// run that every file of `kept` is as it was; false at the first change.
bool killedAtEveryPointKeeps(const std::function<int()>& cleanUp, const QList<Kept>& kept) {
    for (int calls = 0; calls < 100000; ++calls) {
        int code = -1;
        const Ending end = runKilledAfterCalls(calls, cleanUp, &code);
        EXPECT_NE(end, Ending::NotTraced);
        if (end == Ending::NotTraced ||
            !expectKept(kept,
                        "after a clean-up killed after " + std::to_string(calls) + " system calls"))
            return false;
        if (end == Ending::Finished) {
            EXPECT_EQ(code, 0);
            return code == 0;
        }
    }
    ADD_FAILURE() << "the clean-up does not end";
    return false;
}

} // namespace

// A save of a target that its user may write only as one of its group (mode
// 0020) waits between giving its file the target's mode and the rename,
// while a clean-up of the folder is killed at every point of its run. The
// live save's file and the target keep their modes throughout, and the
// save, let go, succeeds and leaves its bytes at the target with the mode
// 0020.
TEST(AtomicCleanUpModes, ACleanUpKilledBesideALiveSaveOfAGroupWritableTargetChangesNoMode) {
    if (!canTraceOrdinaryUser())
        GTEST_SKIP() << "needs root to act as an ordinary user and trace it";
    vztest::TemporaryDirForAll tmp;
    if (!tmp.isValid())
        GTEST_SKIP() << tmp.Why();
    const QString dir = tmp.path();
    ASSERT_EQ(::chmod(pathOf(dir).constData(), 0777), 0);
    const QString target = dir + QStringLiteral("/Шахта.grh");
    makeFile(target, "old", 0, 0020);

    PausedSave save(target, Pattern(3000, 2), PausedSave::ModeGiven);
    const QString live = save.File();
    EXPECT_FALSE(live.isEmpty()) << "the save ended before its file took the target's mode";
    EXPECT_EQ(modeOf(live), mode_t(0020));

    if (!live.isEmpty())
        killedAtEveryPointKeeps([&] { return RemoveLeftTemporaryFiles(dir) >= 0 ? 0 : 1; },
                                {{live, Pattern(3000, 2), 0020}, keptNow(target)});

    const int status = save.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadAll(target), Pattern(3000, 2));
    EXPECT_EQ(modeOf(target), mode_t(0020)) << std::oct << modeOf(target);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(target).fileName()});
}

// A clean-up killed at every point of its run in a folder holding files
// their owner may neither read nor write: leftovers of ended saves, files
// held locked as live saves hold theirs, and hard links named as leftovers
// of other files. Nothing but the ended saves' leftovers ever changes; the
// first clean-up that ends removes those and what the killed ones left, and
// a save then leaves the rest as it was.
TEST(AtomicCleanUpModes, ACleanUpKilledAtAnyPointChangesOnlyTheLeftoversOfEndedSaves) {
    if (!canTraceOrdinaryUser())
        GTEST_SKIP() << "needs root to act as an ordinary user and trace it";
    vztest::TemporaryDirForAll tmp;
    if (!tmp.isValid())
        GTEST_SKIP() << tmp.Why();
    const QString dir = tmp.path();
    ASSERT_EQ(::chmod(pathOf(dir).constData(), 0777), 0);
    const qint64 dead = endedProcess();
    const auto left = [&](const QString& unique) {
        return dir + u'/' + leftoverName(QStringLiteral("Шахта.grh"), dead, qPrintable(unique));
    };
    QList<Kept> kept;
    QStringList ended;
    QList<int> lockFds;
    for (const mode_t mode : {mode_t(0000), mode_t(0020)}) {
        const QString m = QString::number(mode, 8).rightJustified(3, u'0');
        // Ended: no one holds it.
        ended << left(QStringLiteral("end") + m);
        makeFile(ended.last(), "cut", kNobody, mode);
        // Live: held locked, as its writer holds it.
        const QString live = left(QStringLiteral("liv") + m);
        makeFile(live, "cut", kNobody, mode);
        const int fd = ::open(pathOf(live).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        lockFds << fd;
        kept << keptNow(live);
        // Another name of a file that is no leftover.
        const QString other = dir + QStringLiteral("/Итоги %1.grh").arg(m);
        makeFile(other, Pattern(500, int(mode)), kNobody, mode);
        const QString link = left(QStringLiteral("lnk") + m);
        ASSERT_EQ(::link(pathOf(other).constData(), pathOf(link).constData()), 0);
        kept << keptNow(other) << keptNow(link);
    }

    const bool cleaned =
        killedAtEveryPointKeeps([&] { return RemoveLeftTemporaryFiles(dir) >= 0 ? 0 : 1; }, kept);
    const QString scheme = dir + QStringLiteral("/Новая.grh");
    const pid_t saver = forkOrdinaryUser([&] { return vztest::SaveInChild(scheme, "new"); });
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const int fd : lockFds)
        ::close(fd);
    if (!cleaned)
        return;

    expectKept(kept, "after a save");
    EXPECT_EQ(ReadAll(scheme), QByteArray("new"));
    for (const QString& e : ended)
        EXPECT_FALSE(QFileInfo::exists(e)) << e.toStdString();
    QStringList expected{QFileInfo(scheme).fileName()};
    for (const Kept& k : kept)
        expected << QFileInfo(k.path).fileName();
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
}

namespace {

// The group through which the shared folder below may be listed.
constexpr gid_t kListGroup = 4242;

// Status of a child that could not make its pid namespace.
constexpr int kNoNamespace = 102;

// Runs `body` as the ordinary user with the supplementary groups `groups` in
// a pid namespace of its own with its own /proc (a sandbox: the locks of
// processes outside it do not show in its /proc/locks), and returns its wait
// status; exit kNoNamespace where no such namespace can be made here.
int runInOwnPidNamespace(const std::function<int()>& body, const std::vector<gid_t>& groups) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
            std::perror("unshare");
            ::_exit(kNoNamespace);
        }
        const pid_t inner = ::fork();
        if (inner == 0) {
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
                std::perror("a /proc of the new pid namespace");
                ::_exit(kNoNamespace);
            }
            vztest::BecomeOrdinaryUser(groups);
            ::_exit(body());
        }
        int status = 0;
        if (inner < 0 || ::waitpid(inner, &status, 0) != inner)
            ::_exit(kNoNamespace);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A shared folder of the test in `base`: its ordinary user may write it, but
// list it only as one of kListGroup (mode 0773, owned by root and that
// group), as a copy of the program that runs without that group meets it.
QString folderListedByGroupOnly(const QString& base) {
    const QString dir = base + QStringLiteral("/общая");
    if (!QDir().mkdir(dir) || ::chown(pathOf(dir).constData(), 0, kListGroup) != 0 ||
        ::chmod(pathOf(dir).constData(), 0773) != 0)
        return {};
    return dir;
}

} // namespace

// A copy of the program that may write its folder but not list it (so that
// it cannot lock the folder either) saves a target that its user may write
// only as one of the target's group (mode 0020), while a copy of the same
// user that may list the folder saves another file there from a pid
// namespace of its own, whose /proc/locks shows no lock of the first copy.
// Whether that save's clean-up runs once the first copy's file has its name
// or once it has the target's mode, it removes the leftovers of ended saves
// that it can prove ended and nothing else: not the live file, not a
// leftover of a save of the first copy's kind that it cannot open (its lock
// cannot be tried). Both saves succeed, and the target holds its new bytes
// with its mode.
TEST(AtomicCleanUpModes, ASaveThatMayNotListItsFolderKeepsItsFileBesideASandboxedCleanUp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as ordinary users and make a pid namespace";
    const qint64 dead = endedProcess();
    const QString scheme = QStringLiteral("Шахта.grh");
    for (const PausedSave::Moment moment : {PausedSave::Named, PausedSave::ModeGiven}) {
        SCOPED_TRACE(moment == PausedSave::Named ? "its file just named"
                                                 : "its file of the target's mode");
        vztest::TemporaryDirForAll tmp;
        if (!tmp.isValid())
            GTEST_SKIP() << tmp.Why();
        ASSERT_EQ(::chmod(pathOf(tmp.path()).constData(), 0755), 0);
        const QString dir = folderListedByGroupOnly(tmp.path());
        ASSERT_FALSE(dir.isEmpty());
        const QString target = dir + u'/' + scheme;
        makeFile(target, "old", 0, 0020);
        // Leftovers of ended saves of the ordinary user, of either kind.
        const auto left = [&](const char* unique, TSaveFolderLock lock) {
            return dir + u'/' +
                   QFile::decodeName(
                       SaveTemporaryName(scheme, dead, SaveHostTag(), unique, 255, lock));
        };
        const QStringList ended{left("endOpn", TSaveFolderLock::Held),
                                left("endSht", TSaveFolderLock::Held),
                                left("endUno", TSaveFolderLock::NotHeld)};
        makeFile(ended[0], "cut", kNobody, 0600);
        makeFile(ended[1], "cut", kNobody, 0000);
        makeFile(ended[2], "cut", kNobody, 0600);
        const QString untestable = left("endUns", TSaveFolderLock::NotHeld);
        makeFile(untestable, "cut", kNobody, 0020);
        const QList<Kept> kept{keptNow(untestable)};

        PausedSave save(target, Pattern(3000, 2), moment);
        const QString live = save.File();
        int sandboxed = 0;
        if (!live.isEmpty()) {
            const mode_t liveMode = modeOf(live);
            sandboxed = runInOwnPidNamespace(
                [&] { return vztest::SaveInChild(dir + QStringLiteral("/Другая.grh"), "other"); },
                {kListGroup});
            EXPECT_TRUE(QFileInfo::exists(live)) << "the live save's file was removed";
            EXPECT_EQ(modeOf(live), liveMode);
        }
        const int status = save.Finish();
        if (WIFEXITED(sandboxed) && WEXITSTATUS(sandboxed) == kNoNamespace)
            GTEST_SKIP() << "no pid namespace with its own /proc can be made here";
        ASSERT_FALSE(live.isEmpty()) << "the save ended early, status " << status;
        EXPECT_TRUE(WIFEXITED(sandboxed) && WEXITSTATUS(sandboxed) == 0) << sandboxed;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadAll(target), Pattern(3000, 2));
        EXPECT_EQ(modeOf(target), mode_t(0020)) << std::oct << modeOf(target);
        EXPECT_EQ(ReadAll(dir + QStringLiteral("/Другая.grh")), QByteArray("other"));
        expectKept(kept, "after both saves");
        for (const QString& e : ended)
            EXPECT_FALSE(QFileInfo::exists(e)) << e.toStdString();
        QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.sort();
        QStringList expected{scheme, QStringLiteral("Другая.grh"), QFileInfo(untestable).fileName()};
        expected.sort();
        EXPECT_EQ(files, expected);
    }
}

// A save of a copy that may not list its folder, of a target that its user
// may write only as one of the target's group (mode 0020), killed at every
// point of its run: the target stays whole each time, with the old bytes or
// the new and its mode, and a save of a copy that may list the folder then
// leaves nothing but the two targets and, where the killed save's file had
// the target's mode already (its lock cannot be tried), that file, whole.
TEST(AtomicCleanUpModes, ASaveThatMayNotListItsFolderKilledAtAnyPointLeavesTheTargetWhole) {
    if (!canTraceOrdinaryUser())
        GTEST_SKIP() << "needs root to act as an ordinary user and trace it";
    vztest::TemporaryDirForAll tmp;
    if (!tmp.isValid())
        GTEST_SKIP() << tmp.Why();
    ASSERT_EQ(::chmod(pathOf(tmp.path()).constData(), 0755), 0);
    const QString dir = folderListedByGroupOnly(tmp.path());
    ASSERT_FALSE(dir.isEmpty());
    const QString target = dir + QStringLiteral("/Шахта.grh");
    const QString other = dir + QStringLiteral("/Другая.grh");
    const QByteArray bytes = Pattern(3000, 2);
    for (int calls = 0; calls < 100000; ++calls) {
        SCOPED_TRACE("killed after " + std::to_string(calls) + " system calls");
        makeFile(target, "old", 0, 0020);
        int code = -1;
        const Ending end =
            runKilledAfterCalls(calls, [&] { return vztest::SaveInChild(target, bytes); }, &code);
        ASSERT_NE(end, Ending::NotTraced);
        const QByteArray now = ReadAll(target);
        ASSERT_TRUE(now == "old" || now == bytes) << now.left(40).toStdString();
        ASSERT_EQ(modeOf(target), mode_t(0020)) << std::oct << modeOf(target);

        const pid_t lister = forkOrdinaryUser([&] { return vztest::SaveInChild(other, "other"); }, false,
                                              {kListGroup});
        int status = 0;
        ASSERT_EQ(::waitpid(lister, &status, 0), lister);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = dir + u'/' + name;
            if (path == target || path == other)
                continue;
            // Only a killed save's file of the target's mode may stay.
            EXPECT_TRUE(name.contains(QStringLiteral(".vzsavu.")) && modeOf(path) == 0020 &&
                        ReadAll(path) == bytes)
                << name.toStdString() << " mode " << std::oct << modeOf(path);
        }
        if (end == Ending::Finished) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(now, bytes);
            break;
        }
    }
}
