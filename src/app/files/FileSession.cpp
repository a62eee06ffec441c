/*
 * Connects files on disk with the tabs of the workspace and with the presentation. Paths and
 * picked files are read into PickedFile values, then openOne turns them into tabs or present turns
 * one into a PresentRequest without making a tab; both check the size and decode first, so a
 * refused script changes no tab. While a presentation runs, paths to open wait in m_pending until
 * flushPendingPaths. The session also keeps the recent list in the settings store, starts the
 * delayed writing of drafts, and asks before unsaved work is closed.
 */
#include "app/files/FileSession.h"

#include <QPointer>

#include "app/files/TabNames.h"

#include "services/SettingsStore.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/DiskForm.h"
#include "files/Paths.h"
#include "files/RecentFiles.h"
#include "files/ScriptDecoding.h"
#include "script/Header.h"
#include "script/ScriptText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <utility>
#include <nlohmann/json.hpp>

namespace ombrel::files {

// A name without an extension is accepted, any other must end in one of the three known ones:
// "guiao" and "guiao.TXT" pass, "foto.jpg" does not, and neither does "ato.1", whose ".1" counts
// as an extension.
bool acceptedForOpening(const QString &path)
{
    const QString name = displayName(path);
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]+$"));
    if (!extension.match(name).hasMatch())
        return true;
    return name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".ombrel"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive);
}

namespace {

// Drops the last extension and then a remaining ".FOCON": "Tosca.FOCON.txt" becomes "Tosca.FOCON",
// then "Tosca", and gives "Tosca_convertido.ombrel". A dot in first place is not taken for an
// extension.
QString convertedName(const QString &sourceName)
{
    QString base = sourceName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    if (base.endsWith(QLatin1String(".FOCON"), Qt::CaseInsensitive))
        base.chop(6);
    return base + QStringLiteral("_convertido.ombrel");
}

// A tab holding a file's text, linked to it.
editor::NewDocOptions linkedTab(const QString &name, const QString &ref, const DecodedScript &decoded)
{
    editor::NewDocOptions options;
    options.name = name;
    options.text = decoded.text;
    options.handle = ref;
    options.eol = decoded.eol;
    options.bom = decoded.bom;
    options.autoName = false;
    return options;
}

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString megabytes(qint64 bytes)
{
    // Divides by 1048576 and shows one decimal with a comma: 1572864 bytes give "1,5 MB".
    return QString::number(double(bytes) / (1 << 20), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
}

} // namespace

// m_drafts is built from m_s.store because services has already been moved from, so m_s must stay
// declared before m_drafts in the class.
FileSession::FileSession(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_drafts(std::make_unique<DraftStore>(m_s.store))
{
    m_draftTimer.setSingleShot(true);
    m_draftTimer.setInterval(draftDelayMs);
    connect(&m_draftTimer, &QTimer::timeout, this, &FileSession::writeDrafts);
    // Starting a running single-shot timer begins its wait again, so drafts are written once the
    // typing has paused for draftDelayMs, not at each key.
    connect(&m_s.workspace, &editor::Workspace::contentChanged, this, [this] { m_draftTimer.start(); });
    connect(&m_s.workspace, &editor::Workspace::dirtyChanged, this, &FileSession::tabsChanged);
    connect(&m_s.workspace, &editor::Workspace::activeChanged, this, &FileSession::tabsChanged);
    connect(&m_s.workspace, &editor::Workspace::refreshed, this, &FileSession::tabsChanged);
}

QString FileSession::storedText(editor::Tab &tab)
{
    return script::withNums(tab.file, tab.doc->text(), *tab.anchors);
}

QString FileSession::startFolder(const editor::Tab &tab)
{
    // A converted tab has no file yet, only a suggested place, so that one decides the folder.
    // With neither, the result is empty.
    const QString &file = tab.handle.isEmpty() ? tab.suggest : tab.handle;
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// Builds on storedText and passes on the line ending and byte order mark noted for this tab, so
// that saving can keep the form the file came in.
QString FileSession::savedText(editor::Tab &tab)
{
    return diskForm(storedText(tab), tab.file.eol, tab.file.bom);
}

// True for a tab that can vanish without loss: unlinked, unchanged, still under the untitled name,
// and empty or holding just the header template. The template is passed through readScriptText
// first, to be compared as the text a script has after reading.
bool FileSession::blankNewTab(editor::Tab &tab)
{
    if (tab.welcome || !tab.handle.isEmpty() || tab.isDirty() || tab.file.name != script::untitledName())
        return false;
    const QString text = tab.doc->text();
    return text.isEmpty() || text == script::readScriptText(script::headerTemplate()).text;
}

// Called right before a file's tab is made, so the file takes the place of an unused new tab. The
// callers decode first, so a refused file leaves the blank tab standing.
void FileSession::dropBlankActive()
{
    auto &ws = m_s.workspace;
    if (ws.active() && blankNewTab(*ws.active()))
        ws.dropTab(ws.activeIndex());
}

void FileSession::newTab()
{
    m_s.workspace.newDoc({});
    Q_EMIT tabsChanged();
}

void FileSession::open()
{
    const auto picked = m_s.fs.pickOpen();
    if (!picked.ok()) {
        m_s.logFail(QStringLiteral("Não foi possível abrir"), picked.error());
        m_s.alert(QStringLiteral("Não foi possível abrir: ") + picked.error());
        return;
    }
    openFiles(picked.value());
}

void FileSession::openPaths(const QStringList &paths)
{
    // Opening tabs would disturb a running presentation, so the paths are queued unread and read
    // when flushPendingPaths hands them back.
    if (m_s.presenting && m_s.presenting()) {
        m_pending << paths;
        return;
    }
    QList<PickedFile> files;
    for (const QString &path : paths) {
        if (!acceptedForOpening(path))
            continue;
        const auto bytes = FS::read(path);
        if (!bytes.ok()) {
            m_s.logFail(QStringLiteral("Não foi possível abrir"), bytes.error());
            m_s.alert(QStringLiteral("Não foi possível abrir: ") + bytes.error());
            // One unreadable file is reported and skipped; the others still open.
            continue;
        }
        files << PickedFile{path, displayName(path), bytes.value().bytes, bytes.value().mtime};
    }
    openFiles(files);
}

void FileSession::openFiles(const QList<PickedFile> &files)
{
    for (const PickedFile &file : files)
        openOne(file);
    Q_EMIT tabsChanged();
}

void FileSession::openOne(const PickedFile &file)
{
    auto &ws = m_s.workspace;
    // Goes its own way before the size limit and the decoding, which are meant for script text.
    if (file.name.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive)) {
        importPptx(file);
        return;
    }
    if (!fitsAScript(file))
        return;
    const Result<DecodedScript> read = decodeScriptBytes(file.bytes);
    if (!read) {
        refuse(file.name, read.error());
        return;
    }
    const DecodedScript &decoded = read.value();
    if (decoded.focon) {
        const QString name = convertedName(file.name);
        dropBlankActive();
        editor::NewDocOptions options;
        options.name = name;
        options.text = decoded.text;
        // The converted tab gets no handle and starts dirty: it is not linked to the FOCON source,
        // and closing it asks first, since its text exists in no file yet.
        options.dirty = true;
        options.autoName = false;
        editor::Tab &tab = ws.newDoc(options);
        // Suggests a place beside the source, when the source's folder is known.
        if (!file.ref.isEmpty() && hasFolder(file.ref))
            tab.suggest = joinPath(folderOf(file.ref), {name});
        m_s.status(QStringLiteral("Ficheiro FOCON convertido: ao guardar, escolha onde gravar ") + quoted(name));
        m_s.logInfo(QStringLiteral("Ficheiro FOCON convertido: ") + file.name + QStringLiteral(" → ") + name);
        return;
    }
    if (!decoded.status.isEmpty())
        m_s.status(decoded.status);

    // A clean tab of the same name and file takes the file's text again.
    for (int i = 0; i < ws.count(); ++i) {
        editor::Tab &t = ws.tab(i);
        if (t.welcome || t.file.name != file.name)
            continue;
        // Two known but different paths are different files, even under one name. When either side
        // has no path, the equal name is enough for a match.
        if (!t.handle.isEmpty() && !file.ref.isEmpty() && t.handle != file.ref)
            continue;
        if (t.isDirty())
            break; // left alone: the file opens in a further tab
        PickedFile linked = file;
        // Reload links the tab to the path it is given, so an empty one would cut the tab off from
        // its file; the tab's own path is passed on instead.
        if (linked.ref.isEmpty())
            linked.ref = t.handle;
        reload(i, linked);
        ws.switchTo(i);
        return;
    }

    dropBlankActive();
    editor::Tab &tab = ws.newDoc(linkedTab(file.name, file.ref, decoded));
    // DiskWatch compares this time with the one on disk and skips the tab while it is zero or
    // less.
    tab.mtime = file.mtime;
    remember(tab.id, file.bytes);
    if (!file.ref.isEmpty())
        touchRecent(file.ref, file.name);
    m_s.logInfo(QStringLiteral("Aberto: ") + file.name);
    Q_EMIT fileLoaded(tab.id);
}

bool FileSession::reload(int index, const PickedFile &file)
{
    auto &ws = m_s.workspace;
    if (index < 0 || index >= ws.count())
        return false;
    editor::Tab &tab = ws.tab(index);
    // Decoded before the tab is touched, so a file that cannot be read as a script leaves the text
    // in the editor alone.
    const Result<DecodedScript> decoded = decodeScriptBytes(file.bytes);
    if (!decoded) {
        // The tab keeps its text; this change on disk is not asked about again.
        tab.mtime = file.mtime;
        refuse(file.name, decoded.error());
        return false;
    }
    // The tab keeps its own name; the path, text, line ending and byte order mark come from the
    // file.
    ws.reloadTab(index, linkedTab(tab.file.name, file.ref, decoded.value()));
    tab.mtime = file.mtime;
    remember(tab.id, file.bytes);
    // The text now matches the disk, and a draft left behind would bring the replaced text back
    // later.
    removeDraft(tab.id);
    Q_EMIT fileLoaded(tab.id);
    Q_EMIT tabsChanged();
    return true;
}

// Asks whether to edit or present only for a single usable file dropped on the welcome screen,
// with no presentation running and a way to ask. In other cases the whole list goes to openPaths,
// which filters it again and queues it if need be.
void FileSession::dropPaths(const QStringList &paths, bool welcomeShowing)
{
    QStringList accepted;
    for (const QString &path : paths)
        if (acceptedForOpening(path))
            accepted << path;
    const bool presenting = m_s.presenting && m_s.presenting();
    if (accepted.size() != 1 || !welcomeShowing || presenting || !m_s.choose) {
        openPaths(paths);
        return;
    }
    const QString path = accepted.first();
    m_s.choose(QStringLiteral("Abrir ") + quoted(displayName(path))
                   + QStringLiteral(" para editar, ou só para apresentar (sem alterar o ficheiro)?"),
               {QStringLiteral("Apresentar"), QStringLiteral("Editar")}, [this, path](int chosen) {
        // The number is the place of the label in the list above: 0 presents, 1 edits, and any
        // other value does nothing.
        if (chosen == 0)
            presentPath(path);
        else if (chosen == 1)
            openPaths({path});
    });
}

void FileSession::flushPendingPaths()
{
    // The queue is emptied before opening: if a presentation is still running, openPaths puts the
    // paths back, and none is lost or doubled.
    const QStringList paths = std::exchange(m_pending, {});
    if (!paths.isEmpty())
        openPaths(paths);
}

void FileSession::presentFile()
{
    if (m_s.presenting && m_s.presenting())
        return;
    const auto picked = m_s.fs.pickOpen();
    if (!picked.ok()) {
        m_s.logFail(QStringLiteral("Não foi possível abrir"), picked.error());
        m_s.alert(QStringLiteral("Não foi possível abrir: ") + picked.error());
        return;
    }
    // A presentation takes one file, so the first one picked is used; an empty list means the
    // dialog was cancelled.
    if (!picked.value().isEmpty())
        present(picked.value().first());
}

void FileSession::presentPath(const QString &path)
{
    if (m_s.presenting && m_s.presenting())
        return;
    const auto bytes = FS::read(path);
    if (!bytes.ok()) {
        m_s.logFail(QStringLiteral("Não foi possível abrir"), bytes.error());
        m_s.alert(QStringLiteral("Não foi possível abrir: ") + bytes.error());
        return;
    }
    present(PickedFile{path, displayName(path), bytes.value().bytes, bytes.value().mtime});
}

bool FileSession::fitsAScript(const PickedFile &file)
{
    // A file of exactly maxScriptBytes still fits; one byte more is refused with both sizes in the
    // message.
    if (file.bytes.size() <= maxScriptBytes)
        return true;
    refuse(file.name, QStringLiteral("tem ") + megabytes(file.bytes.size())
                          + QStringLiteral(": é grande demais para um guião (máximo ") + megabytes(maxScriptBytes)
                          + QLatin1Char(')'));
    return false;
}

void FileSession::refuse(const QString &name, const QString &reason)
{
    const QString why = refusedFileText(name, reason);
    m_s.logFail(QStringLiteral("Não foi possível abrir"), why);
    m_s.alert(QStringLiteral("Não foi possível abrir: ") + why);
}

void FileSession::present(const PickedFile &file)
{
    if (!fitsAScript(file))
        return;
    const Result<DecodedScript> read = decodeScriptBytes(file.bytes);
    if (!read) {
        refuse(file.name, read.error());
        return;
    }
    const DecodedScript &decoded = read.value();
    PresentRequest request;
    request.name = file.name;
    request.ref = file.ref;
    request.loaded = script::readScriptText(decoded.text);
    // Puts back the form the file had on disk, as decoding leaves plain "\n" line ends: "a\nb"
    // with a "\r\n" ending and a mark becomes the mark followed by "a\r\nb". The text is copied
    // first because replace works in place.
    request.rawText = (decoded.bom ? QStringLiteral("\uFEFF") : QString())
        + QString(decoded.text).replace(QLatin1Char('\n'), decoded.eol);
    request.hasFocon = !request.loaded.focon.isEmpty();
    request.hasScore = !request.loaded.score.isEmpty();
    if (!file.ref.isEmpty())
        touchRecent(file.ref, file.name);
    m_s.logInfo(QStringLiteral("Aberto só para apresentar: ") + file.name);
    if (m_s.present)
        m_s.present(request);
}

RecentFiles FileSession::recentFiles() const
{
    return RecentFiles::fromJson(m_s.store.get("recent", Json::array()));
}

void FileSession::openRecent(const QString &path, bool forPresenting)
{
    // This read only tests that the file can still be reached; presentPath and openPaths read it
    // again themselves.
    const auto bytes = FS::read(path);
    if (!bytes.ok()) {
        RecentFiles recent = recentFiles();
        QString name = displayName(path);
        // The message uses the name the user saw in the list, so it must be looked up before the
        // entry is removed.
        for (const RecentFile &entry : recent.entries())
            if (entry.path == path)
                name = entry.name;
        recent.remove(path);
        m_s.store.set("recent", recent.toJson());
        Q_EMIT recentChanged();
        m_s.alert(QStringLiteral("Não foi possível abrir ") + quoted(name)
                  + QStringLiteral(": o ficheiro já não existe nesse sítio."));
        return;
    }
    if (forPresenting)
        presentPath(path);
    else
        openPaths({path});
}

void FileSession::clearRecent()
{
    RecentFiles recent;
    m_s.store.set("recent", recent.toJson());
    Q_EMIT recentChanged();
}

void FileSession::showWelcomeWhenEmpty()
{
    auto &ws = m_s.workspace;
    for (int i = 0; i < ws.count(); ++i)
        if (!ws.tab(i).welcome)
            return;
    // Reached when there are no tabs or just welcome ones; the count keeps a second welcome tab
    // from being added.
    if (ws.count() == 0) {
        editor::NewDocOptions options;
        options.welcome = true;
        ws.newDoc(options);
    }
}

void FileSession::touchRecent(const QString &path, const QString &name)
{
    if (!m_s.afterFirstPicture) {
        writeRecent(path, name);
        return;
    }
    // The write may be run later, when the session could be gone already; the guarded pointer then
    // turns it into nothing.
    m_s.afterFirstPicture([self = QPointer<FileSession>(this), path, name] {
        if (self)
            self->writeRecent(path, name);
    });
}

void FileSession::writeRecent(const QString &path, const QString &name)
{
    // The list is read again at the moment of writing, so several delayed writes add up instead of
    // each replacing the last with an older list.
    RecentFiles recent = RecentFiles::fromJson(m_s.store.get("recent", Json::array()));
    recent.touch(path, name, nowMs());
    m_s.store.set("recent", recent.toJson());
    Q_EMIT recentChanged();
}

void FileSession::closeTab(int index)
{
    auto &ws = m_s.workspace;
    if (index < 0 || index >= ws.count() || ws.tab(index).welcome)
        return;
    editor::Tab &tab = ws.tab(index);
    const QString id = tab.id;
    // Holds the id and not the index, because tabs may have moved or closed before the question is
    // answered. The tab is dropped before showWelcomeWhenEmpty, which counts those left.
    auto drop = [this, id] {
        auto &ws = m_s.workspace;
        for (int i = 0; i < ws.count(); ++i) {
            if (ws.tab(i).id == id) {
                ws.dropTab(i);
                break;
            }
        }
        removeDraft(id);
        m_read.remove(id);
        Q_EMIT tabClosed(id);
        showWelcomeWhenEmpty();
        Q_EMIT tabsChanged();
    };
    if (!tab.isDirty()) {
        drop();
        return;
    }
    m_s.confirmDanger(quoted(shownTabName(ws, index)) + QStringLiteral(" tem alterações não guardadas. Fechar mesmo assim?\n\n"
                                                             "As alterações perdem-se."),
                      QStringLiteral("Fechar sem guardar"), QStringLiteral("Cancelar"), [drop](bool yes) {
        if (yes)
            drop();
    });
}

// True means the window may close at once. False means a question is open, and closeNow is called
// later if the user chooses to leave.
bool FileSession::closeRequest(std::function<void()> closeNow)
{
    // Comes first because the question below words its promise by lastKept, which must tell of the
    // work as it is now.
    writeDrafts();
    auto &ws = m_s.workspace;
    bool dirty = false;
    for (int i = 0; i < ws.count(); ++i)
        dirty = dirty || (!ws.tab(i).welcome && ws.tab(i).isDirty());
    if (!dirty)
        return true;
    // The promise of a draft only when one was written just now.
    const QString after = m_drafts->lastKept() == DraftStore::Kept::Nowhere
        ? QStringLiteral("(Não foi possível guardar um rascunho: ao sair, as alterações por guardar perdem-se.)")
        : QStringLiteral("(O trabalho fica guardado como rascunho e pode ser recuperado ao abrir a app.)");
    m_s.confirmDanger(QStringLiteral("Há ficheiros com alterações por guardar. Sair mesmo assim?\n\n") + after,
                      QStringLiteral("Sair"), QStringLiteral("Voltar"), [closeNow = std::move(closeNow)](bool leave) {
        if (leave)
            closeNow();
    });
    return false;
}

// Gives the product name alone for no tab or a welcome tab. A changed tab shown as "Tosca" gives
// "• Tosca — " followed by the product; a clean one has no dot.
QString FileSession::windowTitle(const QString &product)
{
    editor::Tab *tab = m_s.workspace.active();
    if (!tab || tab->welcome)
        return product;
    return (tab->isDirty() ? QStringLiteral("• ") : QString()) + shownTabName(m_s.workspace, m_s.workspace.activeIndex())
           + QStringLiteral(" — ") + product;
}

} // namespace ombrel::files
