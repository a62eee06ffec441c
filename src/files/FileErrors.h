#pragma once
// Why a file operation failed, in Portuguese and naming the file: the one
// place where the system's error numbers and Qt's file errors become words.
#include <QFileDevice>
#include <QString>

namespace ombrel::files {

// The system's reason for `errnum` (ENOENT, EACCES, ENOSPC, …), in words
// that fit after the file's name: "o ficheiro não existe".
QString systemReason(int errnum);

// The reason a Qt file operation failed: the system's reason when
// `errnum` holds one, else Qt's kind of failure.
QString deviceReason(QFileDevice::FileError error, int errnum);

// A failure about one file: its name in double quotes, a colon, the reason.
// A name whose bytes were not UTF-8 (shown with U+FFFD) is told as such: no
// program can reach that file by the name it was given.
QString fileFailure(const QString &ref, const QString &reason);

// The same, for the error number of a failed system call.
QString fileFailure(const QString &ref, int errnum);

} // namespace ombrel::files
