#include "AAtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString FileErrorReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("недостаточно места на диске");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EFBIG:
        return QStringLiteral("превышен допустимый размер файла");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не найдена");
    case EISDIR:
        return QStringLiteral("указанный путь является папкой");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return QStringLiteral("ошибка записи (код %1)").arg(errorNumber);
    }
}

namespace {

// Follows a symbolic link so that the link keeps pointing at the saved file.
QString resolveTarget(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; hops < 16 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool fail(QString* reason, int err, const QByteArray& tempName, int fd) {
    if (fd >= 0)
        ::close(fd);
    if (!tempName.isEmpty())
        ::unlink(tempName.constData());
    if (reason)
        *reason = FileErrorReason(err);
    return false;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* reason) {
    if (path.isEmpty())
        return fail(reason, ENOENT, {}, -1);
    const QString target = resolveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);

    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return fail(reason, EISDIR, {}, -1);
    // The rename needs only the folder's permission; a file the user may not
    // write (read-only, or another user's) is kept, as an editor would.
    // Checked with the process's effective (file-system) ids.
    if (existed && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        return fail(reason, errno == EROFS ? EROFS : EACCES, {}, -1);

    QByteArray tempName = targetName + ".XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(reason, errno, {}, -1);

    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0)
        return fail(reason, errno, tempName, fd);

    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(reason, errno, tempName, fd);
        }
        if (n == 0)
            return fail(reason, ENOSPC, tempName, fd);
        p += n;
        left -= n;
    }
    // Some file systems report a full disk only when the data are flushed.
    if (::fsync(fd) != 0)
        return fail(reason, errno, tempName, fd);
    if (::close(fd) != 0)
        return fail(reason, errno, tempName, -1);
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return fail(reason, errno, tempName, -1);
    return true;
}
