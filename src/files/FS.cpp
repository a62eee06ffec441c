/*
 * Reads, writes, lists and removes files by path, and works out the paths that belong beside a
 * script. Failures come back as results worded by fileFailure, from errno, a device reason or a
 * std::error_code. Text writes pass through writeBytes, which replaces the target by a rename once
 * the new content is complete, and falls back to writeUnderShortName when the temporary name is
 * too long. Paths derived from a script need it to have a folder; sibling, beside and verDir give
 * an empty optional when it has none.
 */
#include "files/FS.h"

#include "files/FileErrors.h"
#include "files/FileTypes.h"
#include "files/Paths.h"
#include "files/Utf8.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ombrel::files {

namespace {

Failure platformFailure(const QString &ref, const std::error_code &ec)
{
    return fail(fileFailure(ref, ec.value()));
}

// Qt's reason is in English or says "Unknown error"; errno, read right
// after the call, still holds the system's own.
Failure deviceFailure(const QString &ref, const QFileDevice &file, int errnum)
{
    return fail(fileFailure(ref, deviceReason(file.error(), errnum)));
}

std::filesystem::path nativePath(const QString &ref)
{
    // Going through QFileInfo leaves the encoding of the name to Qt, so accented names reach
    // std::filesystem in the platform's own form.
    return QFileInfo(ref).filesystemFilePath();
}

qint64 modificationTime(const QString &ref)
{
    const QDateTime time = QFileInfo(ref).lastModified();
    // 0 stands for a time that cannot be read, for instance when the file has gone.
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// QSaveFile renames over the target but leaves the folder entry unsynced;
// without this a power cut right after saving may bring back the old file.
void syncFolderOf(const QString &ref)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(ref).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the save: by now the new file is
    // already in place.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(ref);
#endif
}

// What QSaveFile does, with a temporary name that fits beside any name the
// folder takes: written whole and synced, then renamed over the target.
Status writeUnderShortName(const QString &ref, const QByteArray &bytes)
{
    // The temporary file sits in the target's folder because a rename works only within one file
    // system. Its name is 14 letters long: where names may have 255 bytes, a target of 250 plus
    // QSaveFile's seven makes 257 and fails, while this one fits. On the error returns below, the
    // object removes the file itself.
    QTemporaryFile temp(QFileInfo(ref).absoluteDir().filePath(QStringLiteral(".ombrel-XXXXXX")));
    errno = 0;
    if (!temp.open())
        return deviceFailure(ref, temp, errno);
    errno = 0;
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return deviceFailure(ref, temp, errno);
#ifdef Q_OS_UNIX
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (::fdatasync(temp.handle()) != 0)
        return fail(fileFailure(ref, errno));
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(ref).constData()) != 0)
        return fail(fileFailure(ref, errno));
    // The temporary name is gone after the rename, so the object must no longer try to remove it.
    temp.setAutoRemove(false);
    syncFolderOf(ref);
    return Done{};
#else
    return fail(fileFailure(ref, ENAMETOOLONG));
#endif
}

} // namespace

QString FS::name(const QString &ref)
{
    return displayName(ref);
}

Result<FileBytes> FS::read(const QString &ref)
{
    // Checked first so that a folder is reported as such, with EISDIR, whatever opening it would
    // say.
    if (QFileInfo(ref).isDir())
        return fail(fileFailure(ref, EISDIR));
    QFile file(ref);
    // errno is cleared before each device call, so a value left by an earlier call is not taken
    // for this one's reason.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return deviceFailure(ref, file, errno);
    FileBytes result;
    errno = 0;
    result.bytes = file.readAll();
    // readAll returns just the bytes, possibly none, so an error in the middle shows only in the
    // file's state.
    if (file.error() != QFileDevice::NoError)
        return deviceFailure(ref, file, errno);
    file.close();
    result.mtime = modificationTime(ref);
    return result;
}

Result<QString> FS::readText(const QString &ref)
{
    // The local `read` hides the method of that name, hence the qualified call. The view below
    // points into its bytes, so it has to outlive the decoding.
    Result<FileBytes> read = FS::read(ref);
    if (!read)
        return fail(read.error());
    QByteArrayView bytes = read->bytes;
    // The byte-order mark is three bytes in UTF-8 and is no part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return decodeUtf8Lenient(bytes);
}

Result<qint64> FS::mtime(const QString &ref)
{
    std::error_code ec;
    // A missing file is not an error to exists(), which returns false with `ec` clear; the code is
    // set here so that absence fails too, instead of returning a time of 0.
    if (!std::filesystem::exists(nativePath(ref), ec) && !ec)
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec)
        return platformFailure(ref, ec);
    return modificationTime(ref);
}

Status FS::write(const QString &ref, const QString &text)
{
    return writeBytes(ref, text.toUtf8());
}

Status FS::writeBytes(const QString &ref, const QByteArray &bytes)
{
    QSaveFile file(ref);
    // Without a temporary file the write must fail rather than go straight into the target, where
    // an interruption would destroy the old content.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write is seen at once with the system's
    // reason still in errno (Qt only says "Unknown error" there).
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int code = errno;
        // QSaveFile's temporary name adds seven letters to the target's (here,
        // or when it links its file in at commit): a name near the system's
        // limit is written beside it under a short one instead.
        if (code == ENAMETOOLONG)
            return writeUnderShortName(ref, bytes);
        return deviceFailure(ref, file, code);
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        // Kept before cancelWriting, which may itself change errno.
        const int code = errno;
        file.cancelWriting();
        return deviceFailure(ref, file, code);
    }
    errno = 0;
    // The target keeps its old content until this succeeds; a failed commit leaves it in place.
    if (!file.commit()) {
        const int code = errno;
        if (code == ENAMETOOLONG)
            return writeUnderShortName(ref, bytes);
        return deviceFailure(ref, file, code);
    }
    syncFolderOf(ref);
    return Done{};
}

std::optional<QString> FS::sibling(const QString &ref, const QString &fileName)
{
    if (!hasFolder(ref))
        return std::nullopt;
    return folderOf(ref) + separatorOf(ref) + fileName;
}

std::optional<QString> FS::beside(const QString &ref, const QString &fileName, bool create)
{
    std::optional<QString> path = sibling(ref, fileName);
    // With `create` the path is returned whether or not the file exists, but nothing is created
    // here: that is left to the caller's write.
    if (!path || create || QFileInfo::exists(*path))
        return path;
    return std::nullopt;
}

QString FS::verDirLabel(const QString &ref, const QString &baseName)
{
    return folderOf(ref) + separatorOf(ref) + QStringLiteral("Versões") + separatorOf(ref)
         + baseName;
}

Result<std::optional<QString>> FS::verDir(const QString &ref, const QString &baseName,
                                          bool create)
{
    if (!hasFolder(ref))
        return std::optional<QString>();
    const QString folder = verDirLabel(ref, baseName);
    // Three outcomes are kept apart: a path when the folder exists or was made, an empty optional
    // when there is none and none was asked for, and a failure when making it went wrong.
    if (QFileInfo(folder).isDir())
        return std::optional<QString>(folder);
    if (!create)
        return std::optional<QString>();
    std::error_code ec;
    // Makes "Versões" as well as the folder inside it when both are missing.
    std::filesystem::create_directories(nativePath(folder), ec);
    if (ec)
        return platformFailure(folder, ec);
    return std::optional<QString>(folder);
}

Result<QList<ListingEntry>> FS::list(const QString &folder)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(nativePath(folder), ec);
    if (ec)
        return platformFailure(folder, ec);
    QList<ListingEntry> entries;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return platformFailure(folder, ec);
        const QString name = QFileInfo(it->path()).fileName();
        // Each entry has error codes of its own, so one that vanishes or cannot be examined is
        // skipped, or listed with size 0, without ending the listing.
        std::error_code statusError;
        if (!isScriptFileName(name) || !it->is_regular_file(statusError))
            continue;
        ListingEntry entry;
        entry.name = name;
        entry.ref = joinPath(folder, {name});
        entry.time = modificationTime(entry.ref);
        std::error_code sizeError;
        const auto size = it->file_size(sizeError);
        entry.size = sizeError ? 0 : qint64(size);
        entries.append(entry);
    }
    // A failed increment turns the iterator into the end one and leaves the loop, so the error has
    // to be looked at here too; otherwise a partial listing would pass for a whole one. Entries
    // stay in the order the system gives them.
    if (ec)
        return platformFailure(folder, ec);
    return entries;
}

Status FS::writeIn(const QString &folder, const QString &fileName, const QString &text)
{
    return write(joinPath(folder, {fileName}), text);
}

Status FS::removeIn(const QString &folder, const QString &fileName)
{
    const QString ref = joinPath(folder, {fileName});
    QFile file(ref);
    errno = 0;
    // Removing a file that does not exist is a failure too, not a silent success.
    if (!file.remove())
        return deviceFailure(ref, file, errno);
    return Done{};
}

} // namespace ombrel::files
