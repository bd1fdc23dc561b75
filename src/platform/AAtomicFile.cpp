#include "AAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <new>
#include <sys/file.h>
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

QString FileDeviceReason(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::NoError:
        return {};
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи");
    case QFileDevice::ResourceError:
        return QStringLiteral("недостаточно ресурсов системы");
    default:
        break;
    }
    // An open that failed: the path tells why.
    const QString name = file.fileName();
    if (name.isEmpty())
        return QStringLiteral("не указано имя файла");
    const QFileInfo info(name);
    if (!info.exists()) {
        const QFileInfo folder(info.absolutePath());
        return folder.isDir() ? QStringLiteral("файл не найден")
                              : QStringLiteral("папка не найдена");
    }
    if (info.isDir())
        return FileErrorReason(EISDIR);
    if (!info.isReadable())
        return QStringLiteral("нет прав на чтение");
    return QStringLiteral("файл не открывается");
}

QString ExceptionReason(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("недостаточно памяти");
    const QString text = QString::fromUtf8(e.what()).trimmed();
    for (const QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return text;
    return {};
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

bool fail(QString* reason, int err) {
    if (reason)
        *reason = FileErrorReason(err);
    return false;
}

// The host name as it stands in a temporary file's name: letters, digits
// and '-', anything else as '_'.
QByteArray hostTag() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return QByteArrayLiteral("host");
    QByteArray tag(name);
    for (char& c : tag)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-'))
            c = '_';
    return tag.left(64);
}

// Whether the process of that id has ended; an id that no process can have
// is no writer of ours, and its file is kept.
bool writerGone(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

volatile sig_atomic_t g_sizeLimitHits = 0;
std::mutex g_watchMutex;
int g_watchDepth = 0;
struct sigaction g_savedSizeLimitAction {};

extern "C" void noteSizeLimit(int) {
    g_sizeLimitHits = g_sizeLimitHits + 1;
}

} // namespace

TFileSizeLimitWatch::TFileSizeLimitWatch() {
    std::lock_guard lock(g_watchMutex);
    if (g_watchDepth++ == 0) {
        struct sigaction action {};
        action.sa_handler = noteSizeLimit;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGXFSZ, &action, &g_savedSizeLimitAction);
    }
    m_start = g_sizeLimitHits;
}

TFileSizeLimitWatch::~TFileSizeLimitWatch() {
    std::lock_guard lock(g_watchMutex);
    if (--g_watchDepth == 0)
        ::sigaction(SIGXFSZ, &g_savedSizeLimitAction, nullptr);
}

bool TFileSizeLimitWatch::Exceeded() const {
    return g_sizeLimitHits != m_start;
}

QByteArray AtomicTemporaryTemplate(const QString& target) {
    return QFile::encodeName(target) + ".vzsave." + QByteArray::number(qint64(::getpid())) + '.' +
           hostTag() + ".XXXXXX";
}

int RemoveLeftTemporaryFiles(const QString& folder) {
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.vzsave\\.([0-9]{1,10})\\.([A-Za-z0-9_-]+)\\.[A-Za-z0-9]{6}$"));
    const QString host = QString::fromLatin1(hostTag());
    const QDir dir(folder);
    int removed = 0;
    const QStringList names =
        dir.entryList({QStringLiteral("*.vzsave.*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch() || m.captured(2) != host)
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || !writerGone(pid))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A live writer holds the lock: a save of an instance whose process
        // id this one cannot see (another pid namespace) is kept too.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

TSaveTemporaryFile::TSaveTemporaryFile(const QString& target) {
    RemoveLeftTemporaryFiles(QFileInfo(target).absolutePath());
    m_name = AtomicTemporaryTemplate(target);
    m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        m_name.clear();
        return;
    }
    // The lock is the sign of a live save to another instance's cleaning,
    // also where that one cannot see this process; it is held on a second
    // descriptor of the same open file, so that it outlasts the checked close
    // of the writing one until the rename. A file system without locks goes
    // on without it.
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd >= 0)
        ::flock(m_lockFd, LOCK_EX | LOCK_NB);
}

TSaveTemporaryFile::~TSaveTemporaryFile() {
    if (!m_released && !m_name.isEmpty())
        ::unlink(m_name.constData());
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString TSaveTemporaryFile::FileName() const {
    return QFile::decodeName(m_name);
}

int TSaveTemporaryFile::CloseForWriting() {
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* reason) {
    if (path.isEmpty())
        return fail(reason, ENOENT);
    const QString target = resolveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);

    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return fail(reason, EISDIR);
    // The rename needs only the folder's permission; a file the user may not
    // write (read-only, or another user's) is kept, as an editor would.
    // Checked with the process's effective (file-system) ids.
    if (existed && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        return fail(reason, errno == EROFS ? EROFS : EACCES);

    // A file-size limit fails the save with its reason, as a full disk does,
    // instead of ending the program with the user's work.
    const TFileSizeLimitWatch sizeLimit;
    TSaveTemporaryFile temp(target);
    if (!temp.Ok())
        return fail(reason, temp.Error());
    const int fd = temp.Fd();
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0)
        return fail(reason, errno);

    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(reason, errno);
        }
        if (n == 0)
            return fail(reason, ENOSPC);
        p += n;
        left -= n;
    }
    // Some file systems report a full disk only when the data are flushed.
    if (::fsync(fd) != 0)
        return fail(reason, errno);
    if (const int err = temp.CloseForWriting())
        return fail(reason, err);
    if (::rename(temp.Name().constData(), targetName.constData()) != 0)
        return fail(reason, errno);
    temp.Release();
    return true;
}
