#pragma once
// One way of writing a whole file for every writer of the program: the data
// go to a temporary file beside the target with unbuffered, checked writes, are
// synced and closed with checks, and only then renamed over the target. On any
// failure the temporary file is removed and the old file stays byte for byte
// as it was.
//
// A temporary file is named "<name>.vzsave.<pid>.<host>.<unique>.<check>":
// <name> is the target's name, cut (at a character's end) so that the whole
// name stays within the folder's limit of a file name's bytes; <pid> is the
// writer's process id, <host> eight hex digits of a hash of the host name,
// <unique> six random letters or digits and <check> eight hex digits of a
// hash of the parts before it, so that a name a person chose is not taken
// for ours. No clean-up finds the file unlocked while its writer lives: it
// is created and locked while the writer holds a shared flock on the folder,
// which the clean-up takes exclusively, and the writer holds the file's flock
// until the rename. A writer that cannot lock the folder (it may write the
// folder but not list it, or the file system has no locks) names its file
// ".vzsavu." instead of ".vzsave." and locks it before the file has that
// name. A process killed
// during a save leaves its file behind (cut, or whole but never renamed:
// either way the target still holds the version before, since the target is
// only ever replaced by the rename); the next save into that folder removes
// it once its lock is free (see RemoveLeftTemporaryFiles). A target whose
// name has that form (with its check) is refused: saved, it would be taken
// for a leftover and removed by a later save. The file is readable and
// writable by its owner while it is written and takes the target's mode
// only just before the rename, so that a killed save's file can be opened
// and locked by the clean-up whatever the target's mode; from that mode to
// the rename a writer of the ".vzsave." form holds the folder's shared lock,
// so that no clean-up meets such a live save's file its owner may not open,
// and the clean-up leaves any file of the ".vzsavu." form that it cannot
// open.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <exception>
#include <functional>

// Writes `data` to `path` atomically. On failure returns false and, when
// `reason` is given, sets it to a Russian description of what went wrong
// (without the file name), e.g. "недостаточно места на диске".
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* reason = nullptr);

// The error of a save whose target is named as a temporary file of a save
// (no errno value): FileErrorReason tells the user to choose another name.
constexpr int kTemporaryFileNameError = -1;

// The error of a save whose temporary file, written, was no longer there to
// be renamed over the target while its folder was (someone removed it).
constexpr int kTemporaryFileRemovedError = -2;

// The Russian description of an errno value (or kTemporaryFileNameError,
// kTemporaryFileRemovedError) as WriteFileAtomically gives it.
QString FileErrorReason(int errorNumber);

// The Russian reason why `file` could not be opened or read, without the
// file name: from the file's error and the state of its path, since the
// system's own texts (errorString()) are English. Empty without an error.
QString FileDeviceReason(const QFileDevice& file);

// The reason an exception gives, for a message in Russian: the program's own
// exceptions carry Russian texts and keep them, lack of memory is named, and
// a library's English text is left out (empty).
QString ExceptionReason(const std::exception& e);

// Eight hex digits of a hash of this host's name, as a temporary file's name
// holds them.
QByteArray SaveHostTag();

// Whether a save holds its folder's lock while it makes its temporary file
// and while that file may not be opened by its owner (the ".vzsave." form
// of the name), or cannot lock the folder (".vzsavu.").
enum class TSaveFolderLock { Held, NotHeld };

// The name (without its folder) of a temporary file of a save of the target
// named `targetName` (its file name, no folder) by process `pid` on the host
// of `hostTag`, with `unique` (six letters or digits) making it one of its
// kind; `nameMax` is the folder's limit of a name's bytes, `lock` the form.
QByteArray SaveTemporaryName(const QString& targetName, qint64 pid, const QByteArray& hostTag,
                             const QByteArray& unique, int nameMax = 255,
                             TSaveFolderLock lock = TSaveFolderLock::Held);

// Removes from `folder` the temporary files that saves of this program left
// when their process was killed, and only those it can prove to be such:
// regular files of this user named as SaveTemporaryName names them (the
// check included), written on this host and locked by no one while the
// clean-up holds the folder's lock (so that no save is between creating its
// file and locking it). The lock is tried on the file itself, on a
// descriptor of the clean-up's own, so that it tells a live writer whatever
// process id the name carries and whatever process namespace either runs
// in: an instance in a pid namespace of its own names its files with ids
// that mean other processes here, and its locks may not show in this one's
// /proc/locks. Each such file is first
// taken away under a new temporary name of this process and removed only
// when that is the very file found ended; a file renamed over the name
// meanwhile is put back. The file named `keepName` (the target of the save
// that cleans) and any file that is the same file stay whatever their names;
// so do a live save's file (of this or another instance of the program, also
// one whose process this one cannot see), another host's (a shared folder),
// another user's, a file of any other name and a file of the naming of
// earlier versions, which a person could have chosen too. When another save
// holds the folder's lock, or the folder cannot be locked or listed, the
// clean-up is left to the next save. The
// clean-up changes no file it keeps, not even killed at any point: it never
// changes a mode to look at a file. A file of ours that its owner may not
// read (a save killed after its file took a write-only target's mode) is
// opened for writing. One its owner may neither read nor write (a save
// killed between giving its file such a target's mode and the rename)
// cannot be locked as it is. Of the ".vzsave." form, it is removed by name
// alone, and only when it has one name and no lock on it shows in
// /proc/locks (no save of that form is in that state while the clean-up
// holds the folder's lock); of the ".vzsavu." form (a save that cannot lock
// the folder may be in that state at any time) it is always left, as is any
// other such file. Returns the number removed.
int RemoveLeftTemporaryFiles(const QString& folder, const QString& keepName = QString());

// For tests: called by every save right after its temporary file has its
// name, with the file's path (what another instance's clean-up could see at
// that moment): under the folder's shared lock and before the file is
// locked, or, where the save cannot lock the folder, with the file locked
// already. Empty by default.
void SetSaveTemporaryCreatedHook(std::function<void(const QString& path)> hook);

// For tests: called by every save once its temporary file has the target's
// mode and before it is renamed over the target, with the file's path (a
// live save whose file its owner may not open). It runs under the folder's
// shared lock, so that a clean-up of that folder meanwhile leaves it to the
// next save. Empty by default.
void SetSaveModeGivenHook(std::function<void(const QString& path)> hook);

// For tests: called by the clean-up once it has found the file at `path`
// ended (unlocked, still under that name) and before it removes it (what
// another instance could do with that name at that moment). It runs under
// the folder's exclusive lock, so it must not save into that folder itself.
// Empty by default.
void SetLeftoverCheckedHook(std::function<void(const QString& path)> hook);

// A temporary file of this process beside a target, named by
// SaveTemporaryName (of the form that tells whether the folder could be
// locked) and locked while it lives; created by the constructor
// (Ok() false and Error() its errno when that failed, or
// kTemporaryFileNameError for a target named as a temporary file) and removed
// by the destructor unless it was renamed. Leftovers of killed saves in the
// folder are removed first (never the target itself).
class TSaveTemporaryFile {
public:
    explicit TSaveTemporaryFile(const QString& target);
    ~TSaveTemporaryFile();
    TSaveTemporaryFile(const TSaveTemporaryFile&) = delete;
    TSaveTemporaryFile& operator=(const TSaveTemporaryFile&) = delete;

    bool Ok() const { return m_fd >= 0; }
    int Error() const { return m_error; }
    const QByteArray& Name() const { return m_name; }
    QString FileName() const;
    // The descriptor to write through; -1 once closed.
    int Fd() const { return m_fd; }
    // Closes the writing descriptor with its check (0, or the errno of the
    // failed close); the lock is held on until the object goes.
    int CloseForWriting();
    // Gives the file `mode` (the target's, which may deny its owner reading
    // and writing it): 0, or the errno of the failed change. From here
    // until the file is renamed or removed, a save of the ".vzsave." form
    // holds the folder's shared lock, so that no clean-up runs while its
    // file may not be opened by its owner; should that lock fail, a mode
    // its owner may neither read nor write is not given (ENOLCK).
    int GiveMode(unsigned mode);
    // Renames the file over the target (a name in the same folder): 0, the
    // errno of the failed rename, or kTemporaryFileRemovedError when the
    // file is no longer there while its folder is.
    // A renamed file is no longer removed.
    int RenameOver(const QString& target);

private:
    QByteArray m_name; // the whole path
    QByteArray m_base; // the name in the folder
    int m_dirFd = -1;
    int m_fd = -1;
    int m_lockFd = -1;
    int m_error = 0;
    bool m_released = false;
    bool m_folderShared = false; // the folder's shared lock, from GiveMode
    TSaveFolderLock m_lock = TSaveFolderLock::Held; // the name's form
};

// For the time it lives, a write beyond the process's file-size limit
// (RLIMIT_FSIZE) fails with EFBIG instead of ending the process, and is
// noted: for writers whose own writes go unchecked (a library's), so that a
// failed save can still name the limit as its cause. Watches may nest and
// run on several threads; the last to go puts the signal's handling back.
class TFileSizeLimitWatch {
public:
    TFileSizeLimitWatch();
    ~TFileSizeLimitWatch();
    TFileSizeLimitWatch(const TFileSizeLimitWatch&) = delete;
    TFileSizeLimitWatch& operator=(const TFileSizeLimitWatch&) = delete;
    // Whether a write met the limit since this watch began.
    bool Exceeded() const;

private:
    long m_start;
};
