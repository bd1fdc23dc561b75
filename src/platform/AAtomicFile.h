#pragma once
// One way of writing a whole file for every writer of the program: the data
// go to a temporary file beside the target with unbuffered, checked writes, are
// synced and closed with checks, and only then renamed over the target. On any
// failure the temporary file is removed and the old file stays byte for byte
// as it was.
//
// A temporary file is named "<name>.vzsave.<pid>.<host>.XXXXXX": the writer's
// process id and host name make it recognisable as a save of this program and
// tell whose it is. The writer holds an flock on it while it writes. A process
// killed during a save leaves it behind (cut, or whole but never renamed:
// either way the target still holds the version before, since the target is
// only ever replaced by the rename); the next save into that folder removes
// it once its writer is gone (see RemoveLeftTemporaryFiles).

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <exception>

// Writes `data` to `path` atomically. On failure returns false and, when
// `reason` is given, sets it to a Russian description of what went wrong
// (without the file name), e.g. "недостаточно места на диске".
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* reason = nullptr);

// The Russian description of an errno value as WriteFileAtomically gives it.
QString FileErrorReason(int errorNumber);

// The Russian reason why `file` could not be opened or read, without the
// file name: from the file's error and the state of its path, since the
// system's own texts (errorString()) are English. Empty without an error.
QString FileDeviceReason(const QFileDevice& file);

// The reason an exception gives, for a message in Russian: the program's own
// exceptions carry Russian texts and keep them, lack of memory is named, and
// a library's English text is left out (empty).
QString ExceptionReason(const std::exception& e);

// The mkostemp template of a temporary file beside `target` for a save by
// this process: "<target>.vzsave.<pid>.<host>.XXXXXX".
QByteArray AtomicTemporaryTemplate(const QString& target);

// Removes from `folder` the temporary files that saves of this program left
// when their process was killed: regular files of this user named as
// AtomicTemporaryTemplate names them, written on this host by a process that
// no longer runs, and locked by no one. A file of a live save (of this or
// another instance of the program), of another host (a shared folder), of
// another user, or of any other name is kept. Returns the number removed.
int RemoveLeftTemporaryFiles(const QString& folder);

// A temporary file of this process beside a target, named by
// AtomicTemporaryTemplate and locked while it lives; created by the
// constructor (Ok() false and Error() its errno when that failed) and removed
// by the destructor unless Release() said it is renamed. Leftovers of killed
// saves in the folder are removed first.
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
    // The file has been renamed to its target: no longer removed.
    void Release() { m_released = true; }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_lockFd = -1;
    int m_error = 0;
    bool m_released = false;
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
