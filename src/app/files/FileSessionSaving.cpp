/*
 * Writes tabs to their files without silently losing what another program put there. A plain save
 * of a linked tab compares the file with the stamp of the bytes last read or written; if they
 * differ, the user chooses between the disk's text and the editor's. The other saves go through
 * the dialog and then straight to the write. Both paths end in writeTo, which marks the tab clean,
 * renews the stamp and stores a version, so the next save has a current stamp to compare with.
 */
#include "app/files/FileSession.h"

#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/DiskForm.h"
#include "files/Paths.h"
#include "files/ScriptDecoding.h"
#include "files/Versions.h"

#include <QCryptographicHash>

namespace ombrel::files {

namespace {

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

} // namespace

void FileSession::save(bool asNewName)
{
    editor::Tab *tab = m_s.workspace.active();
    if (!tab || tab->welcome)
        return;
    if (!asNewName && !tab->handle.isEmpty()) {
        saveOverFile(*tab);
        return;
    }
    // A suggested path wins as long as the tab has no file, even for save as. Otherwise save as
    // swaps the script extension for .ombrel, and a first plain save offers the name as it is.
    QString proposal;
    if (!tab->suggest.isEmpty() && tab->handle.isEmpty())
        proposal = tab->suggest;
    else if (asNewName)
        proposal = withoutScriptExtension(tab->file.name) + QStringLiteral(".ombrel");
    else
        proposal = tab->file.name;
    const auto chosen = m_s.fs.pickSave(proposal);
    if (!chosen.ok()) {
        m_s.logFail(QStringLiteral("Não foi possível guardar"), chosen.error());
        m_s.alert(QStringLiteral("Não foi possível guardar: ") + chosen.error());
        return;
    }
    if (!chosen.value())
        return; // cancelled: nothing changes
    writeTo(*tab, *chosen.value(), true);
}

void FileSession::remember(const QString &tabId, const QByteArray &bytes)
{
    // Replaces the tab's earlier stamp, so call it only with bytes the editor has taken in,
    // written or agreed to write over; changedOnDisk stays quiet about exactly these.
    m_read.insert(tabId, DiskStamp{bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)});
}

std::optional<PickedFile> FileSession::changedOnDisk(const editor::Tab &tab) const
{
    const auto known = m_read.constFind(tab.id);
    // Without a stamp there is nothing to compare with, and the file counts as unchanged.
    if (known == m_read.constEnd())
        return std::nullopt;
    const auto now = FS::read(tab.handle);
    if (!now.ok())
        return std::nullopt; // gone or unreadable: nothing there to keep; the write says what fails
    const QByteArray &bytes = now.value().bytes;
    // Size and time alone miss a change within the time's resolution; the
    // same bytes under a new time (a copy, a touch) lose nothing when written over.
    if (bytes.size() == known->size && QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == known->hash)
        return std::nullopt;
    return PickedFile{tab.handle, displayName(tab.handle), bytes, now.value().mtime};
}

void FileSession::keepOutsideChange(const editor::Tab &tab, const PickedFile &file)
{
    const Result<DecodedScript> decoded = decodeScriptBytes(file.bytes);
    // Decoded text goes back to its disk form, with its own line ends and byte-order mark, as
    // other versions are held. Bytes that do not decode as a script are still kept, read as UTF-8.
    const QString text = decoded ? diskForm(decoded.value().text, decoded.value().eol, decoded.value().bom)
                                 : QString::fromUtf8(file.bytes);
    const auto kept = snapshot(tab.handle, tab.file.name, text, QStringLiteral("alterado fora do editor"));
    if (!kept.ok()) {
        m_s.logFail(QStringLiteral("Versão não guardada"), kept.error());
        m_s.status(QStringLiteral("Versão não guardada: ") + kept.error());
    }
}

void FileSession::keepEditorText(const QString &tabId, const PickedFile &file)
{
    auto &ws = m_s.workspace;
    for (int i = 0; i < ws.count(); ++i) {
        if (ws.tab(i).id != tabId)
            continue;
        // The user chose the editor's text over this change: it stays among
        // the versions, and a save writes over it without asking again.
        keepOutsideChange(ws.tab(i), file);
        // With the stamp moved to the outside bytes, changedOnDisk finds no difference at the next
        // save and the write goes through.
        remember(tabId, file.bytes);
        ws.tab(i).mtime = file.mtime;
    }
}

void FileSession::saveOverFile(editor::Tab &tab)
{
    const std::optional<PickedFile> outside = changedOnDisk(tab);
    if (!outside) {
        // Runs before the write, while the file still has its previous contents.
        storeInitialVersion(tab.handle, tab.file.name, savedText(tab));
        writeTo(tab, tab.handle, false);
        return;
    }
    // Another program wrote the file since it was read here (perhaps within
    // the seconds between two disk-change checks): ask as that check does.
    const QString id = tab.id;
    // One question per tab: saving again while the dialog is open does nothing. The answer removes
    // the id first, so the save started from it can ask anew.
    if (m_asking.contains(id))
        return;
    m_asking.insert(id);
    // The answer comes later, when the tab may have moved or closed, so the callback holds the id
    // and a copy of the file and looks the tab up again. If it is gone, nothing happens.
    m_s.confirmDanger(quoted(tab.file.name)
                          + QStringLiteral(" foi alterado fora do editor, mas também tem alterações por guardar aqui."
                                           "\n\nCarregar a versão do disco perde as alterações feitas aqui; manter "
                                           "a do editor grava-a por cima e guarda a do disco nas versões."),
                      QStringLiteral("Carregar do disco"), QStringLiteral("Manter a do editor"),
                      [this, id, file = *outside](bool load) {
        m_asking.remove(id);
        auto &ws = m_s.workspace;
        for (int i = 0; i < ws.count(); ++i) {
            if (ws.tab(i).id != id)
                continue;
            if (load) {
                // The file may have changed again while the question was open, so it is read
                // afresh; if that fails, the bytes read before asking are used.
                const auto again = FS::read(file.ref);
                reload(i, again.ok() ? PickedFile{file.ref, file.name, again.value().bytes, again.value().mtime}
                                     : file);
                return;
            }
            keepEditorText(id, file);
            saveOverFile(ws.tab(i)); // asks again only if the file changed once more meanwhile
            return;
        }
    });
}

void FileSession::writeTo(editor::Tab &tab, const QString &path, bool linkNow)
{
    const QString text = savedText(tab);
    const Status written = FS::write(path, text);
    if (!written.ok()) {
        m_s.logFail(QStringLiteral("Não foi possível guardar"), written.error());
        m_s.alert(QStringLiteral("Não foi possível guardar: ") + written.error());
        return; // the tab stays dirty
    }
    // Taken before the handle changes, since fileSaved reports the file the tab had before.
    const QString previousHandle = tab.handle;
    if (linkNow) {
        tab.handle = path;
        tab.file.name = displayName(path);
        tab.file.autoName = false;
        touchRecent(path, tab.file.name);
    }
    // The tab must count as clean before removeDraft, which rewrites the list from the dirty tabs;
    // called earlier, it would store this text as a draft again.
    tab.gen = tab.doc->changeGeneration();
    tab.file.numDirty = false;
    tab.file.metaSaved = tab.file.metaRaw;
    removeDraft(tab.id);
    m_s.status(QStringLiteral("Guardado: ") + tab.file.name);
    m_s.logInfo(QStringLiteral("Guardado: ") + tab.file.name);
    if (const auto mtime = FS::mtime(path); mtime.ok())
        tab.mtime = mtime.value();
    // Stamped from the text just written, not read back from disk, so different bytes found there
    // at the next save count as an outside change.
    remember(tab.id, text.toUtf8());
    // The file is already written here, so a version that fails is only reported and the save
    // still counts.
    const auto version = snapshot(path, tab.file.name, text);
    if (!version.ok()) {
        m_s.logFail(QStringLiteral("Versão não guardada"), version.error());
        m_s.status(QStringLiteral("Versão não guardada: ") + version.error());
    }
    Q_EMIT fileSaved(tab.id, previousHandle);
    m_s.workspace.refresh(true);
    Q_EMIT tabsChanged();
}

} // namespace ombrel::files
