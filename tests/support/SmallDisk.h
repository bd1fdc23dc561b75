#pragma once
// A real small file system for tests of writing on a full or read-only disk:
// a tmpfs mounted in a private mount namespace of the test process, so that
// nothing outside the process sees it. Needs root (as ./test and CI run);
// tests skip where the mount is not permitted.

#include <QByteArray>
#include <QString>

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace vztest {

// Mounts a fresh tmpfs of `bytes` at `dir` (created if missing). False when
// the process may not make a mount namespace. `dir` must be a folder of the
// test's own: a disk over a shared folder such as /tmp hides everything
// below it, the checkout and build folder too when they lie there.
bool MountSmallDisk(const QString& dir, qint64 bytes);

// Remounts the tmpfs at `dir` read-only.
bool RemountReadOnly(const QString& dir);

// Fills the disk at `dir` with a filler file until fewer than `leaveBytes`
// remain free; returns the filler's path.
QString FillDisk(const QString& dir, qint64 leaveBytes);

QByteArray ReadAll(const QString& path);

// Bytes of a given size that differ from one call to the next by `seed`.
QByteArray Pattern(qsizetype size, int seed);

} // namespace vztest

namespace vztest {
// Runs `body` on this thread with the file permissions of an ordinary user
// (uid and gid 65534), so that a test run as root meets a read-only file as a
// user would; false (body not run) where the process cannot change them.
bool AsOrdinaryUser(const std::function<void()>& body);

// Detaches the tmpfs at `dir`.
void UnmountSmallDisk(const QString& dir);

// A small disk at `dir` for one scope: detached again however the test
// leaves it, so that its temporary folder can be removed.
class ScopedSmallDisk {
public:
    ScopedSmallDisk(const QString& dir, qint64 bytes)
        : m_dir(dir), m_mounted(MountSmallDisk(dir, bytes)) {}
    ~ScopedSmallDisk() {
        if (m_mounted)
            UnmountSmallDisk(m_dir);
    }
    ScopedSmallDisk(const ScopedSmallDisk&) = delete;
    ScopedSmallDisk& operator=(const ScopedSmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted;
};
} // namespace vztest

namespace vztest {
// A fresh folder of a test that an ordinary user (65534) can reach whatever
// TMPDIR is (a private temporary folder often lies in a folder of mode 0700):
// made under /tmp, or under / where /tmp cannot be reached by everyone, and
// removed with the object. Made with mode 0700 as QTemporaryDir makes it;
// the test opens it to the user. Not valid where neither can be used, with
// the reason in Why() (for the test's skip).
class TemporaryDirForAll {
public:
    TemporaryDirForAll();
    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString path() const { return isValid() ? m_dir->path() : QString(); }
    const std::string& Why() const { return m_why; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_why;
};
} // namespace vztest
