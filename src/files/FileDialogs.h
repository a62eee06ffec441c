#pragma once
// The native open and save dialogs as the file access layer sees them: only
// paths come back. Tests answer them with a fake.
#include "files/FileTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::files {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Several files; an empty list when cancelled.
    virtual QStringList openFiles(const QList<FileFilter> &filters) = 0;
    // One file with one filter; none when cancelled.
    virtual std::optional<QString> openFile(const FileFilter &filter) = 0;
    // Opened on `proposal` (a name or a full path); none when cancelled.
    virtual std::optional<QString> saveFile(const QString &proposal, const FileFilter &filter) = 0;
};

} // namespace ombrel::files
