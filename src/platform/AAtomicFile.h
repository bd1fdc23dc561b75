#pragma once
// One way of writing a whole file for every writer of the program: the data
// go to a temporary file beside the target with unbuffered, checked writes, are
// synced and closed with checks, and only then renamed over the target. On any
// failure the temporary file is removed and the old file stays byte for byte
// as it was.
//
// A process killed between the write and the rename leaves the complete
// temporary copy ("<name>.XXXXXX") beside the target; it is never removed here,
// since it may be the only good copy.

#include <QByteArray>
#include <QString>

// Writes `data` to `path` atomically. On failure returns false and, when
// `reason` is given, sets it to a Russian description of what went wrong
// (without the file name), e.g. "недостаточно места на диске".
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* reason = nullptr);

// The Russian description of an errno value as WriteFileAtomically gives it.
QString FileErrorReason(int errorNumber);
