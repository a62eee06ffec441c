/*
 * Reads, writes, lists and removes files by path, and returns failures as results that carry a
 * message. Writes end in writeBytes, which fills a temporary file, puts it in place of the target
 * and then syncs the folder. The paths of neighbouring files and of the version folder are built
 * from the script's own path. Qt calls report through errorString, std::filesystem calls through
 * an error code that platformFailure turns into text.
 */
#include "files/FS.h"

#include "files/FileTypes.h"
#include "files/Paths.h"
#include "files/Utf8.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ombrel::files {

namespace {

Failure platformFailure(const std::error_code &ec)
{
    return fail(QString::fromLocal8Bit(ec.message()));
}

std::filesystem::path nativePath(const QString &ref)
{
    return QFileInfo(ref).filesystemFilePath();
}

qint64 modificationTime(const QString &ref)
{
    const QDateTime time = QFileInfo(ref).lastModified();
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// QSaveFile renames over the target but leaves the folder entry unsynced;
// without this a power cut right after saving may bring back the old file.
void syncFolderOf(const QString &ref)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(ref).absolutePath());
    // A folder that cannot be opened or synced is passed over in silence: the new file is already
    // in place by then.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(ref);
#endif
}

} // namespace

QString FS::name(const QString &ref)
{
    return displayName(ref);
}

Result<FileBytes> FS::read(const QString &ref)
{
    QFile file(ref);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    FileBytes result;
    result.bytes = file.readAll();
    // readAll returns what it got even when it stops on an error, so error() has to tell a short
    // read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    file.close();
    result.mtime = modificationTime(ref);
    return result;
}

Result<QString> FS::readText(const QString &ref)
{
    Result<FileBytes> read = FS::read(ref);
    if (!read)
        return fail(read.error());
    // A view into `read`, so the mark is cut off without copying the bytes.
    QByteArrayView bytes = read->bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return decodeUtf8Lenient(bytes);
}

Result<qint64> FS::mtime(const QString &ref)
{
    std::error_code ec;
    // exists() returns false for a missing file without setting `ec`, so that case is made an
    // error here; otherwise it would come back as time 0.
    if (!std::filesystem::exists(nativePath(ref), ec) && !ec)
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec)
        return platformFailure(ec);
    return modificationTime(ref);
}

Status FS::write(const QString &ref, const QString &text)
{
    return writeBytes(ref, text.toUtf8());
}

Status FS::writeBytes(const QString &ref, const QByteArray &bytes)
{
    QSaveFile file(ref);
    // Where no temporary file can be made beside the target, opening fails instead of writing over
    // the old file in place.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write is seen at once with the system's
    // reason still in errno (Qt only says "Unknown error" there).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // Cleared so that a code left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        // Copied before the next calls can change errno. If it is 0, Qt's own text is used.
        const int code = errno;
        const QString reason = file.errorString();
        file.cancelWriting();
        return code ? platformFailure(std::error_code(code, std::generic_category()))
                    : fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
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
    // With `create` the path is returned whether or not the file exists; nothing is created here.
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
    // A reference without a folder is no failure, nor is a version folder that is missing when
    // `create` is false: both give an empty optional.
    if (!hasFolder(ref))
        return std::optional<QString>();
    const QString folder = verDirLabel(ref, baseName);
    if (QFileInfo(folder).isDir())
        return std::optional<QString>(folder);
    if (!create)
        return std::optional<QString>();
    std::error_code ec;
    // Makes the missing folders on the way too, "Versões" among them.
    std::filesystem::create_directories(nativePath(folder), ec);
    if (ec)
        return platformFailure(ec);
    return std::optional<QString>(folder);
}

Result<QList<ListingEntry>> FS::list(const QString &folder)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(nativePath(folder), ec);
    if (ec)
        return platformFailure(ec);
    QList<ListingEntry> entries;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return platformFailure(ec);
        const QString name = QFileInfo(it->path()).fileName();
        // Kept apart from `ec`, so that an entry whose type cannot be read is skipped and does not
        // end the listing.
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
    // An increment that fails sets the iterator to the end, and the loop stops as if the folder
    // were done. This check keeps a partial list from passing as a whole one.
    if (ec)
        return platformFailure(ec);
    return entries;
}

Status FS::writeIn(const QString &folder, const QString &fileName, const QString &text)
{
    return write(joinPath(folder, {fileName}), text);
}

Status FS::removeIn(const QString &folder, const QString &fileName)
{
    QFile file(joinPath(folder, {fileName}));
    // A file that is not there counts as a failure too.
    if (!file.remove())
        return fail(file.errorString());
    return Done{};
}

} // namespace ombrel::files
