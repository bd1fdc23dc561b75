/*
 * Gives tests a tmpfs of a chosen size, so that running out of space or losing write access
 * happens for real. A mount comes first; the disk can then be filled or made read-only, and is
 * detached at the end. Apart from the disk, code can be run under an unprivileged user's file
 * permissions.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sched.h>
#include <sys/stat.h>
#include <sys/fsuid.h>
#include <unistd.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace vztest {

bool MountSmallDisk(const QString& dir, qint64 bytes) {
    static bool isolated = false;
    if (!isolated) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        // Where / is a shared mount, the new namespace still passes mounts back to the old one
        // until everything is made private.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        isolated = true;
    }
    QDir().mkpath(dir);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    return ::mount("vztest", QFile::encodeName(dir).constData(), "tmpfs", 0,
                   options.constData()) == 0;
}

// Files stay as they are, but the kernel refuses while one is open for writing.
bool RemountReadOnly(const QString& dir) {
    return ::mount("vztest", QFile::encodeName(dir).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

QString FillDisk(const QString& dir, qint64 leaveBytes) {
    const QString path = dir + QStringLiteral("/filler");
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return path;
    const QByteArray page(1024, 'f');
    // Ends with less than leaveBytes free, or at the first failed write, which is how 0 fills the
    // disk. Without the flush, statvfs would miss bytes still in QFile's buffer.
    for (;;) {
        struct statvfs st{};
        if (::statvfs(QFile::encodeName(dir).constData(), &st) != 0)
            break;
        const qint64 free = qint64(st.f_bavail) * qint64(st.f_frsize);
        if (free < leaveBytes)
            break;
        if (f.write(page) != page.size() || !f.flush())
            break;
    }
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Pattern(qsizetype size, int seed) {
    QByteArray b(size, Qt::Uninitialized);
    // Seed 0 begins "AHO", seed 1 "NUB"; the letters repeat every 26 bytes.
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char('A' + (i * 7 + seed * 13) % 26);
    return b;
}

} // namespace vztest

namespace vztest {
// MNT_DETACH works even while files on the disk are open.
void UnmountSmallDisk(const QString& dir) { ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH); }
} // namespace vztest

namespace vztest {
bool AsOrdinaryUser(const std::function<void()>& body) {
    if (::geteuid() != 0)
        return false;
    ::setfsgid(65534);
    ::setfsuid(65534);
    // setfsuid reports no errors, only the previous id; the invalid -1 changes nothing and so
    // reads the current one.
    const bool changed = ::setfsuid(uid_t(-1)) == 65534;
    if (changed)
        body();
    ::setfsuid(0);
    ::setfsgid(0);
    return changed;
}
} // namespace vztest

namespace vztest {
namespace {
// Whether every folder from / down to `path` may be searched by anyone.
bool searchableByAll(const QString& path) {
    QString p = QDir::cleanPath(path);
    for (;;) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            (st.st_mode & S_IXOTH) == 0)
            return false;
        if (p == QLatin1String("/"))
            return true;
        p = QFileInfo(p).path();
    }
}
} // namespace

TemporaryDirForAll::TemporaryDirForAll() {
    for (const char* base : {"/tmp", "/"}) {
        if (!searchableByAll(QString::fromLatin1(base)))
            continue;
        auto dir = std::make_unique<QTemporaryDir>(
            QDir(QString::fromLatin1(base)).filePath(QStringLiteral("vztest-XXXXXX")));
        if (dir->isValid()) {
            m_dir = std::move(dir);
            return;
        }
    }
    m_why = "no folder that every user can reach could be made under /tmp or /";
}
} // namespace vztest
