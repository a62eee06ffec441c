// The dialog half of the file access layer: each chosen path is read at once.
#include "files/FS.h"

#include "files/FileDialogs.h"

namespace ombrel::files {

namespace {

// Reads the file before the pick returns, so a picked path never reaches the caller without its
// bytes. A failed read passes its error on unchanged.
Result<PickedFile> readPicked(const QString &ref)
{
    Result<FileBytes> read = FS::read(ref);
    if (!read)
        return fail(read.error());
    FileBytes &data = read.value();
    return PickedFile{ref, FS::name(ref), std::move(data.bytes), data.mtime};
}

} // namespace

Result<QList<PickedFile>> FS::pickOpen() const
{
    QList<PickedFile> picked;
    if (!m_dialogs)
        return picked;
    for (const QString &ref : m_dialogs->openFiles(scriptOpenFilters())) {
        Result<PickedFile> file = readPicked(ref);
        // One unreadable file fails the whole pick: if the second of three cannot be read, the
        // first is dropped and the third is not tried.
        if (!file)
            return fail(file.error());
        picked.append(std::move(file).value());
    }
    return picked;
}

Result<std::optional<PickedFile>> FS::pickFile(FileType type) const
{
    return pickFile(filterFor(type));
}

Result<std::optional<PickedFile>> FS::pickFile(const FileFilter &filter) const
{
    // A missing dialogs object and a cancelled dialog both give no path here, and the caller gets
    // an empty optional, not an error.
    const std::optional<QString> ref = m_dialogs ? m_dialogs->openFile(filter) : std::nullopt;
    if (!ref)
        return std::optional<PickedFile>();
    Result<PickedFile> file = readPicked(*ref);
    if (!file)
        return fail(file.error());
    return std::optional<PickedFile>(std::move(file).value());
}

Result<std::optional<QString>> FS::pickSave(const QString &proposal) const
{
    if (!m_dialogs)
        return std::optional<QString>();
    // The filter follows the proposal's ending: "Carmen.docx" gets the Word filter, "Carmen" the
    // Ombrel one.
    return m_dialogs->saveFile(proposal, filterFor(saveTypeFor(proposal)));
}

} // namespace ombrel::files
