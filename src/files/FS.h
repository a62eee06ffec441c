#pragma once
// The file access layer: every read and write of a user file passes here.
// Failures carry the platform's message; the caller says what failed.
#include "files/FileTypes.h"
#include "script/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace ombrel::files {

class FileDialogs;

struct PickedFile {
    QString ref;   // absolute path
    QString name;  // display name
    QByteArray bytes;
    qint64 mtime = 0; // ms since 1970-01-01 UTC; 0 when the file system gives none
};

struct FileBytes {
    QByteArray bytes;
    qint64 mtime = 0;
};

struct ListingEntry {
    QString name;
    QString ref;
    qint64 time = 0; // 0 when the file system gives none
    qint64 size = 0;
};

// Stateless but for the dialogs it asks; without dialogs every pick is a cancel.
class FS {
public:
    explicit FS(FileDialogs *dialogs = nullptr) : m_dialogs(dialogs) {}
    // Tests answer the picks with their own dialogs.
    void useDialogs(FileDialogs *dialogs) { m_dialogs = dialogs; }

    static QString name(const QString &ref);

    Result<QList<PickedFile>> pickOpen() const;
    Result<std::optional<PickedFile>> pickFile(FileType type) const;
    Result<std::optional<PickedFile>> pickFile(const FileFilter &filter) const;
    Result<std::optional<QString>> pickSave(const QString &proposal) const;

    static Result<FileBytes> read(const QString &ref);
    // Lenient UTF-8 without a leading byte-order mark: never for opening a script.
    static Result<QString> readText(const QString &ref);
    static Result<qint64> mtime(const QString &ref);

    // Atomic: the file is either replaced whole or left as it was.
    static Status write(const QString &ref, const QString &text);
    static Status writeBytes(const QString &ref, const QByteArray &bytes);

    // An empty reference is a script linked to no file.
    static bool canSave(const QString &ref) { return !ref.isEmpty(); }
    static bool versionsReady(const QString &ref) { return !ref.isEmpty(); }

    static std::optional<QString> sibling(const QString &ref, const QString &fileName);
    static std::optional<QString> beside(const QString &ref, const QString &fileName, bool create);

    static Result<std::optional<QString>> verDir(const QString &ref, const QString &baseName,
                                                 bool create);
    static QString verDirLabel(const QString &ref, const QString &baseName);
    static Result<QList<ListingEntry>> list(const QString &folder);
    static Status writeIn(const QString &folder, const QString &fileName, const QString &text);
    static Status removeIn(const QString &folder, const QString &fileName);

private:
    FileDialogs *m_dialogs;
};

} // namespace ombrel::files
