// The save's clean-up changes no file but the leftovers of ended saves: not a
// live save's file, not the target, not another name of a file, whatever
// their modes, and not even when the clean-up itself is killed at any point.
// Files its owner may neither read nor write are the hard case: such a file
// cannot be opened (and so not locked) by its owner as it is.

#include "AAtomicFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <ostream>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using vztest::Pattern;
using vztest::ReadAll;

// Failures show names as text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr uid_t kNobody = 65534;

// A process of an ordinary user (uid and gid 65534, no other groups, no
// right of root left), so that the owner's bits of a file hold for it as for
// anyone, running `body` and ending with what it returns. A traced one stops
// before `body` for this process to follow it.
pid_t forkOrdinaryUser(const std::function<int()>& body, bool traced = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(100);
        if (traced && (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0))
            ::_exit(101);
        ::_exit(body());
    }
    return child;
}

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
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        ASSERT_EQ(::chmod(pathOf(dir).constData(), 0777), 0);
        const QString other = dir + QStringLiteral("/Итоги.grh");
        makeFile(other, Pattern(700, 5), kNobody, mode);
        const QString link = dir + u'/' + leftoverName(QStringLiteral("Итоги.grh"), dead, "Lnk001");
        ASSERT_EQ(::link(pathOf(other).constData(), pathOf(link).constData()), 0);
        const QList<Kept> kept{keptNow(other), keptNow(link)};

        const QString scheme = dir + QStringLiteral("/Шахта.grh");
        const pid_t saver =
            forkOrdinaryUser([&] { return WriteFileAtomically(scheme, "new") ? 0 : 1; });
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
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    ASSERT_EQ(::chmod(pathOf(dir).constData(), 0777), 0);
    const QString target = dir + QStringLiteral("/Шахта.grh");
    makeFile(target, "old", 0, 0020);

    int told[2], go[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t saver = forkOrdinaryUser([&] {
        ::close(told[0]);
        ::close(go[1]);
        SetSaveModeGivenHook([&](const QString& path) {
            const QByteArray name = pathOf(path);
            char c = 0;
            if (::write(told[1], name.constData(), size_t(name.size())) != name.size() ||
                ::read(go[0], &c, 1) != 1)
                ::_exit(3);
        });
        return WriteFileAtomically(target, Pattern(3000, 2)) ? 0 : 1;
    });
    ::close(told[1]);
    ::close(go[0]);
    char name[4096] = {};
    const ssize_t n = ::read(told[0], name, sizeof name - 1);
    ::close(told[0]);
    const QString live = QFile::decodeName(QByteArray(name, int(std::max<ssize_t>(n, 0))));
    EXPECT_EQ(modeOf(live), mode_t(0020));

    if (n > 0)
        killedAtEveryPointKeeps([&] { return RemoveLeftTemporaryFiles(dir) >= 0 ? 0 : 1; },
                                {{live, Pattern(3000, 2), 0020}, keptNow(target)});

    EXPECT_EQ(::write(go[1], "x", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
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
    QTemporaryDir tmp;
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
    const pid_t saver =
        forkOrdinaryUser([&] { return WriteFileAtomically(scheme, "new") ? 0 : 1; });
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
