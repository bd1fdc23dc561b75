#include "AAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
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
    case ENOLCK:
        return QStringLiteral("не удалось заблокировать папку");
    case kTemporaryFileRemovedError:
        return QStringLiteral("временный файл сохранения удалён до замены файла");
    case kTemporaryFileNameError:
        return QStringLiteral("так программа называет свои временные файлы сохранения, "
                              "выберите другое имя файла");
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

std::function<void(const QString&)>& createdHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& modeGivenHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& checkedHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// The marks of the two forms of a temporary file's name: of a save that
// holds the folder's lock while it makes its file and while the file may not
// be opened by its owner, and of a save that cannot lock the folder (it may
// write the folder but not list it, or the file system has no locks). A
// third one, never taken for a leftover, names a file for the moment between
// its making and its lock where the folder cannot be locked and no file
// without a name can be made (see createLockedFile).
const QByteArray kSaveMark = QByteArrayLiteral(".vzsave.");
const QByteArray kUnlockedSaveMark = QByteArrayLiteral(".vzsavu.");
const QByteArray kPendingSaveMark = QByteArrayLiteral(".vzsavp.");

const QByteArray& saveMark(TSaveFolderLock lock) {
    return lock == TSaveFolderLock::Held ? kSaveMark : kUnlockedSaveMark;
}

QByteArray hexHash(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(4).toHex();
}

// The check binds the form as well: a name of one form with its mark
// changed is no name of ours.
QByteArray nameCheck(const QByteArray& mark, const QByteArray& stem, const QByteArray& pid,
                     const QByteArray& host, const QByteArray& unique) {
    QByteArray all = mark.mid(1, mark.size() - 2);
    for (const QByteArray* part : {&stem, &pid, &host, &unique})
        all += '\0' + *part;
    return hexHash(all);
}

bool allOf(const QByteArray& text, bool (*ok)(char)) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), ok);
}
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parts of a temporary file's name of ours; false for any name whose
// check does not hold (a person's name that only looks like ours).
struct SaveNameParts {
    QByteArray stem;
    QByteArray host;
    TSaveFolderLock lock = TSaveFolderLock::Held;
};
bool parseSaveName(const QByteArray& name, SaveNameParts& parts) {
    QList<QByteArray> tail;
    qsizetype end = name.size();
    for (int i = 0; i < 4; ++i) {
        const qsizetype dot = end > 0 ? name.lastIndexOf('.', end - 1) : -1;
        if (dot < 0)
            return false;
        tail.prepend(name.mid(dot + 1, end - dot - 1));
        end = dot;
    }
    // tail: pid, host, unique, check; before them "<stem>.vzsave"
    const QByteArray head = name.left(end + 1);
    TSaveFolderLock lock = TSaveFolderLock::Held;
    if (head.endsWith(kUnlockedSaveMark))
        lock = TSaveFolderLock::NotHeld;
    else if (!head.endsWith(kSaveMark))
        return false;
    const QByteArray& mark = saveMark(lock);
    const QByteArray stem = head.left(head.size() - mark.size());
    const QByteArray &pid = tail[0], &host = tail[1], &unique = tail[2], &check = tail[3];
    if (pid.size() > 10 || !allOf(pid, isDigit) || host.size() != 8 || !allOf(host, isHexDigit) ||
        unique.size() != 6 || !allOf(unique, isAlnum) || check.size() != 8 ||
        !allOf(check, isHexDigit) || nameCheck(mark, stem, pid, host, unique) != check)
        return false;
    parts.stem = stem;
    parts.host = host;
    parts.lock = lock;
    return true;
}

bool isTemporaryName(const QByteArray& name) {
    SaveNameParts parts;
    return parseSaveName(name, parts);
}

QByteArray randomUnique() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray unique(6, '0');
    for (char& c : unique)
        c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return unique;
}

// The longest start of `name` of at most `limit` bytes that ends where a
// UTF-8 character ends.
QByteArray cutName(const QByteArray& name, qsizetype limit) {
    if (limit <= 0)
        return {};
    if (name.size() <= limit)
        return name;
    qsizetype cut = limit;
    while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.left(cut);
}

int folderNameMax(int dirFd) {
    const long max = dirFd >= 0 ? ::fpathconf(dirFd, _PC_NAME_MAX) : -1;
    return max > 0 && max < 4096 ? int(max) : 255;
}

// Takes the folder's lock without waiting; a few tries while saves create
// their files (which hold it only for a moment).
bool tryFolderLock(int dirFd, int how) {
    for (int i = 0; i < 20; ++i) {
        if (::flock(dirFd, how | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        ::usleep(500);
    }
    return false;
}

int openFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not listed still takes the save,
    // without locks (and so without clean-up).
    if (fd < 0 && errno == EACCES)
        return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Renames `from` to `to` in the folder unless `to` exists: 0 or the errno
// (EEXIST when `to` is taken). Where the file system lacks the flag, `to` is
// either a fresh name of this process (`toIsFresh`: a plain rename, so that
// `from` is never removed by name) or a link is made to it and `from`, a
// name of this process, removed.
int renameNoReplace(int dirFd, const QByteArray& from, const QByteArray& to, bool toIsFresh) {
    if (::renameat2(dirFd, from.constData(), dirFd, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (toIsFresh) {
        struct stat st {};
        if (::fstatat(dirFd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return EEXIST;
        return ::renameat(dirFd, from.constData(), dirFd, to.constData()) == 0 ? 0 : errno;
    }
    if (::linkat(dirFd, from.constData(), dirFd, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(dirFd, from.constData(), 0);
    return 0;
}

// Removes the leftover `name`, which `held` was found to be, and nothing
// else. Removal goes by name, and the name may meanwhile hold another file
// (an instance that does not see this one's lock renamed its save over it),
// so the file is first taken away under a new temporary name of this
// process, which no other save uses, and removed there only when it is the
// one found, with as many names as it had; a file of a killed clean-up
// under that name goes at the next clean-up like any other leftover.
bool removeHeldLeftover(int dirFd, const QByteArray& name, const QByteArray& stem,
                        const struct stat& held) {
    const int nameMax = folderNameMax(dirFd);
    QByteArray away;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        away = SaveTemporaryName(QFile::decodeName(stem), ::getpid(), SaveHostTag(),
                                 randomUnique(), nameMax);
        err = renameNoReplace(dirFd, name, away, true);
    }
    if (err != 0)
        return false;
    struct stat taken {};
    if (::fstatat(dirFd, away.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(taken, held) && taken.st_nlink == held.st_nlink)
        return ::unlinkat(dirFd, away.constData(), 0) == 0;
    // Another file came under the name before it was taken away (or the file
    // got another name meanwhile): it goes back. When a still newer file
    // holds the name by now, that one replaced it as a rename over the name
    // would have.
    if (renameNoReplace(dirFd, away, name, false) == EEXIST)
        ::unlinkat(dirFd, away.constData(), 0);
    return false;
}

// Takes the folder's shared lock, waiting while a clean-up holds it
// exclusively; false where the folder cannot be locked (a descriptor that
// may not list it, or a file system without locks).
bool lockFolderShared(int dirFd) {
    for (;;) {
        if (::flock(dirFd, LOCK_SH) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Gives the file without a name `fd` (made with O_TMPFILE) the name `name`
// in the folder: 0 or the errno (EEXIST when the name is taken).
int linkUnnamed(int fd, int dirFd, const QByteArray& name) {
    if (::linkat(fd, "", dirFd, name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    // Without the right to link by descriptor, through its path in /proc.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), dirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// The temporary file of a save that cannot lock the folder, so that no
// clean-up (which may lock the folder, listing it) finds the file unlocked
// under a name of ours: it is made without a name, locked and only then
// named by `nextName` (a fresh name at each call; the one taken goes to
// `base`). Where the file system makes no file without a name, or it cannot
// be named, the file is made under the pending form of that name, which no
// clean-up takes for a leftover, locked and renamed (a save killed in that
// moment leaves the pending file). The descriptor, or -1 with errno.
int createLockedFile(int dirFd, const std::function<QByteArray()>& nextName, QByteArray& base) {
    int err = EEXIST;
    if (const int fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); fd >= 0) {
        ::flock(fd, LOCK_EX | LOCK_NB);
        for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
            base = nextName();
            err = linkUnnamed(fd, dirFd, base);
        }
        if (err == 0)
            return fd;
        ::close(fd);
    }
    err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        base = nextName();
        QByteArray pending = base;
        pending.replace(base.lastIndexOf(kUnlockedSaveMark), kPendingSaveMark.size(),
                        kPendingSaveMark);
        const int fd = ::openat(dirFd, pending.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            err = errno;
            continue;
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        err = renameNoReplace(dirFd, pending, base, true);
        if (err == 0)
            return fd;
        ::unlinkat(dirFd, pending.constData(), 0);
        ::close(fd);
    }
    base.clear();
    errno = err;
    return -1;
}

// Opens the file `name` of the folder for the clean-up's lock, without
// following a link and without changing it in any way: for reading, or
// else for writing (a killed save may leave a file its owner may write but
// not read, having taken a write-only target's mode). -1 with errno when it
// cannot be opened as it is.
int openLeftover(int dirFd, const QByteArray& name) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | flags);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::openat(dirFd, name.constData(), O_WRONLY | flags);
}

// Whether the system shows a lock (of any kind, by any process it lets
// this one see) on a file of the inode number `inode`, or cannot tell
// (/proc/locks unread): a file its owner may not open is told alive by
// that alone. Any device's file of that number counts, since some file
// systems show another device there than stat gives.
bool maybeLocked(quint64 inode) {
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    QByteArray text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return true;
        }
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    // "1: FLOCK  ADVISORY  WRITE 4321 08:01:1234567 0 EOF": the file is
    // "major:minor:inode", the only word with two colons.
    for (const QByteArray& line : text.split('\n'))
        for (const QByteArray& word : line.simplified().split(' '))
            if (word.count(':') == 2) {
                bool ok = false;
                const quint64 n = word.mid(word.lastIndexOf(':') + 1).toULongLong(&ok);
                if (ok && n == inode)
                    return true;
            }
    return false;
}

// A file of ours of the ".vzsave." form that its owner may neither read nor
// write: what a save killed between giving its file such a target's mode
// and the rename leaves. It cannot be opened (and so not locked) as it is,
// and the clean-up changes no file's mode to look (the file may be a live
// save's, or have another name), so it is removed by name alone, and only
// when it is provably a leftover of an ended save: no save of that form is
// in that state while the clean-up holds the folder's lock (such a save
// gives its file the target's mode under the folder's shared lock and holds
// it until the rename), and the file is a regular file of this user with
// that mode, of one name, not the save's own target, and no lock that the
// system shows is held on it (a lock taken by hand, or an earlier
// version's). Any other such file is left (for a later save, should it come
// to be unlocked). The stat of the file as found is in `st`.
bool provablyEndedUnopenable(int dirFd, const QByteArray& name, const struct stat* keep,
                             struct stat& st) {
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IRUSR | S_IWUSR)) == 0 && st.st_nlink == 1 &&
           !(keep && sameFile(st, *keep)) && !maybeLocked(quint64(st.st_ino));
}

// The clean-up in an open folder; see RemoveLeftTemporaryFiles.
int removeLeftovers(int dirFd, const QString& folder, const QByteArray& keepName) {
    // Held exclusively, no save of the ".vzsave." form is between creating
    // its file and locking it, nor between giving it the target's mode and
    // renaming it, and a save of the ".vzsavu." form names its file locked,
    // so that an unlocked file of ours has no live writer. A folder that
    // cannot be locked (nor then listed) is not cleaned.
    if (!tryFolderLock(dirFd, LOCK_EX))
        return 0;
    struct stat keep {};
    const bool keepExists =
        !keepName.isEmpty() && ::fstatat(dirFd, keepName.constData(), &keep, 0) == 0;
    const QByteArray host = SaveHostTag();
    QList<QByteArray> names;
    if (const int listFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0); listFd >= 0) {
        if (DIR* d = ::fdopendir(listFd)) {
            ::rewinddir(d);
            while (const dirent* e = ::readdir(d)) {
                const QByteArray name(e->d_name);
                if ((name.contains(kSaveMark) || name.contains(kUnlockedSaveMark)) &&
                    name != keepName)
                    names.append(name);
            }
            ::closedir(d);
        } else {
            ::close(listFd);
        }
    }
    const auto checked = [&](const QByteArray& name) {
        if (checkedHook())
            checkedHook()(folder + u'/' + QFile::decodeName(name));
    };
    int removed = 0;
    for (const QByteArray& name : names) {
        // The process id in the name is not looked at: in a pid namespace of
        // its own a writer's id means another process here (or none), and a
        // live writer holds the file's lock anyway.
        SaveNameParts parts;
        if (!parseSaveName(name, parts) || parts.host != host)
            continue;
        const int fd = openLeftover(dirFd, name);
        struct stat st {}, now {};
        if (fd < 0) {
            // Only a save that holds the folder's lock while its file may
            // not be opened tells, by that lock, that such a file has no
            // live writer; the file of a save that cannot lock the folder
            // is left whenever it cannot be opened and its lock tried.
            if (errno == EACCES && parts.lock == TSaveFolderLock::Held &&
                provablyEndedUnopenable(dirFd, name, keepExists ? &keep : nullptr, st)) {
                checked(name);
                removed += removeHeldLeftover(dirFd, name, parts.stem, st) ? 1 : 0;
            }
            continue;
        }
        // A live writer holds the lock: a save of an instance whose process
        // id this one cannot see (another pid namespace) is kept too.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            !(keepExists && sameFile(st, keep)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(now, st)) {
            checked(name);
            if (removeHeldLeftover(dirFd, name, parts.stem, st))
                ++removed;
        }
        ::close(fd);
    }
    ::flock(dirFd, LOCK_UN);
    return removed;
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

QByteArray SaveHostTag() {
    static const QByteArray tag = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return hexHash(QByteArrayLiteral("host"));
        return hexHash(QByteArray(name));
    }();
    return tag;
}

QByteArray SaveTemporaryName(const QString& targetName, qint64 pid, const QByteArray& hostTag,
                             const QByteArray& unique, int nameMax, TSaveFolderLock lock) {
    const QByteArray pidText = QByteArray::number(pid);
    const QByteArray& mark = saveMark(lock);
    // ".vzsave." pid "." host "." unique "." check
    const qsizetype suffix =
        mark.size() + pidText.size() + 1 + hostTag.size() + 1 + unique.size() + 1 + 8;
    const QByteArray stem = cutName(QFile::encodeName(targetName), nameMax - suffix);
    return stem + mark + pidText + '.' + hostTag + '.' + unique + '.' +
           nameCheck(mark, stem, pidText, hostTag, unique);
}

int RemoveLeftTemporaryFiles(const QString& folder, const QString& keepName) {
    const int dirFd = openFolder(folder);
    if (dirFd < 0)
        return 0;
    const int removed = removeLeftovers(dirFd, folder.isEmpty() ? QStringLiteral(".") : folder,
                                        QFile::encodeName(keepName));
    ::close(dirFd);
    return removed;
}

void SetSaveTemporaryCreatedHook(std::function<void(const QString&)> hook) {
    createdHook() = std::move(hook);
}

void SetSaveModeGivenHook(std::function<void(const QString&)> hook) {
    modeGivenHook() = std::move(hook);
}

void SetLeftoverCheckedHook(std::function<void(const QString&)> hook) {
    checkedHook() = std::move(hook);
}

TSaveTemporaryFile::TSaveTemporaryFile(const QString& target) {
    const QFileInfo info(target);
    // Saved under such a name, the file would be taken for a killed save's
    // leftover and removed by a later save into the folder.
    if (isTemporaryName(QFile::encodeName(info.fileName()))) {
        m_error = kTemporaryFileNameError;
        return;
    }
    const QString folder = info.absolutePath();
    m_dirFd = openFolder(folder);
    if (m_dirFd < 0) {
        m_error = errno;
        return;
    }
    removeLeftovers(m_dirFd, folder, QFile::encodeName(info.fileName()));
    // The file is made and locked under the folder's shared lock, so that no
    // clean-up (which takes it exclusively) finds it between the two. Where
    // the folder cannot be locked (this process may write it but not list
    // it, or the file system has no locks), the file is locked before it has
    // its name and takes the name of that form (see createLockedFile).
    m_lock = lockFolderShared(m_dirFd) ? TSaveFolderLock::Held : TSaveFolderLock::NotHeld;
    const int nameMax = folderNameMax(m_dirFd);
    const auto nextName = [&] {
        return SaveTemporaryName(info.fileName(), ::getpid(), SaveHostTag(), randomUnique(),
                                 nameMax, m_lock);
    };
    const auto named = [&] {
        m_name = QFile::encodeName(folder) + '/' + m_base;
        if (createdHook())
            createdHook()(QFile::decodeName(m_name));
    };
    if (m_lock == TSaveFolderLock::Held) {
        m_error = EEXIST;
        for (int attempt = 0; attempt < 100 && m_error == EEXIST; ++attempt) {
            m_base = nextName();
            m_fd = ::openat(m_dirFd, m_base.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            m_error = m_fd < 0 ? errno : 0;
        }
        if (m_fd >= 0) {
            named();
            // The lock is the sign of a live save to another instance's
            // cleaning, also where that one cannot see this process.
            ::flock(m_fd, LOCK_EX | LOCK_NB);
        }
        ::flock(m_dirFd, LOCK_UN);
    } else {
        m_fd = createLockedFile(m_dirFd, nextName, m_base);
        m_error = m_fd < 0 ? errno : 0;
        if (m_fd >= 0)
            named();
    }
    if (m_fd < 0) {
        m_base.clear();
        return;
    }
    // The lock is held on a second descriptor of the same open file too, so
    // that it outlasts the checked close of the writing one until the
    // rename.
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
}

TSaveTemporaryFile::~TSaveTemporaryFile() {
    if (!m_released && !m_base.isEmpty())
        ::unlinkat(m_dirFd, m_base.constData(), 0);
    if (m_folderShared)
        ::flock(m_dirFd, LOCK_UN);
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    if (m_dirFd >= 0)
        ::close(m_dirFd);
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

int TSaveTemporaryFile::GiveMode(unsigned mode) {
    const int fd = m_fd >= 0 ? m_fd : m_lockFd;
    if (fd < 0)
        return EBADF;
    // Under the folder's shared lock until the file is renamed or removed:
    // the clean-up, which takes it exclusively, then never meets a live
    // save's file of this form that its owner may not open (and lock) as it
    // is. A file of the other form may take any mode: the clean-up leaves
    // such a file whenever it cannot open it.
    if (m_lock == TSaveFolderLock::Held && !m_folderShared) {
        m_folderShared = lockFolderShared(m_dirFd);
        if (!m_folderShared && (mode & (S_IRUSR | S_IWUSR)) == 0)
            return ENOLCK;
    }
    return ::fchmod(fd, mode_t(mode)) == 0 ? 0 : errno;
}

int TSaveTemporaryFile::RenameOver(const QString& target) {
    const QByteArray name = QFile::encodeName(QFileInfo(target).fileName());
    if (::renameat(m_dirFd, m_base.constData(), m_dirFd, name.constData()) != 0) {
        const int err = errno;
        // Not a missing folder when the folder is there and only the
        // file written is not: someone removed it meanwhile.
        struct stat st {};
        if (err == ENOENT && ::fstat(m_dirFd, &st) == 0 && st.st_nlink > 0 &&
            ::fstatat(m_dirFd, m_base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            return kTemporaryFileRemovedError;
        return err;
    }
    m_released = true;
    if (m_folderShared) {
        ::flock(m_dirFd, LOCK_UN);
        m_folderShared = false;
    }
    return 0;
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
    // The target's mode only now: while it is written the file stays
    // readable and writable by its owner, so that the clean-up of a later
    // save can lock and remove it when this process is killed, whatever the
    // target's mode. Set after the writes, it also keeps set-id bits that a
    // write would clear.
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (const int err = temp.GiveMode(mode))
        return fail(reason, err);
    if (modeGivenHook())
        modeGivenHook()(temp.FileName());
    if (const int err = temp.CloseForWriting())
        return fail(reason, err);
    if (const int err = temp.RenameOver(target))
        return fail(reason, err);
    return true;
}
