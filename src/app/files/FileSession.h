#pragma once
// Tabs to files and back: new, open (dialog, handed-over paths), save and save
// as with versions, closing a tab or the window with unsaved work, the recent
// files list and the drafts of unsaved work.
#include "app/files/DraftStore.h"
#include "files/Drafts.h"
#include "files/FS.h"
#include "files/RecentFiles.h"
#include "script/ScriptText.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace ombrel::editor {
class Workspace;
struct Tab;
}

namespace ombrel::app {
class SettingsStore;
}

namespace ombrel::files {

// A script opened only for presenting: never a tab, never written.
struct PresentRequest {
    QString name;
    QString ref;
    script::LoadedScript loaded;
    QString rawText;   // BOM when the file had one, then the text with the file's line ends
    bool hasFocon = false;
    bool hasScore = false;
};

// Whether a dropped or handed-over path is opened at all.
bool acceptedForOpening(const QString &path);

class FileSession : public QObject {
    Q_OBJECT
public:
    // Far beyond any script (2000 surtitles take about 170 KB): a file this
    // big is something else picked by mistake, and laying it out would freeze
    // the editor for minutes.
    static constexpr qint64 maxScriptBytes = qint64(20) << 20;

    // What the session needs from the application around it. Answers of
    // dialogs always come later, never inside the call.
    struct Services {
        editor::Workspace &workspace;
        app::SettingsStore &store;
        FS &fs;
        std::function<void(const QString &)> status;
        std::function<void(const QString &)> alert;
        // A dangerous action: `ok` is shown as dangerous, cancel is the default.
        std::function<void(const QString &message, const QString &ok, const QString &cancel,
                           std::function<void(bool)> answer)> confirmDanger;
        std::function<void(const QString &)> logInfo;
        std::function<void(const QString &context, const QString &error)> logFail;
        // A choice among `buttons` (the last is the default): the chosen
        // index, or -1 when cancelled.
        std::function<void(const QString &message, const QStringList &buttons, std::function<void(int)> answer)>
            choose;
        // A presentation runs or is starting.
        std::function<bool()> presenting;
        // Starts a read-only presentation of a script.
        std::function<void(const PresentRequest &)> present;
        // Runs work the window's first picture does not need once that
        // picture is drawn (at once without it, and after it).
        std::function<void(std::function<void()>)> afterFirstPicture;
    };
    explicit FileSession(Services services, QObject *parent = nullptr);

    editor::Workspace &workspace() { return m_s.workspace; }

    void newTab();
    void open();
    // Paths handed over by the system or dropped: script names only.
    void openPaths(const QStringList &paths);
    void openFiles(const QList<PickedFile> &files);
    // Paths dropped on the window; `welcomeShowing` when nothing is open.
    void dropPaths(const QStringList &paths, bool welcomeShowing);
    // Paths held while a presentation runs, opened when it has ended.
    void flushPendingPaths();
    QStringList pendingPaths() const { return m_pending; }

    // A PowerPoint into a new unsaved script tab: through a single-file open
    // dialog, or a file already read.
    void importPptx();
    void importPptx(const PickedFile &file);

    // Open for presenting: through the open dialog, or a known path.
    void presentFile();
    void presentPath(const QString &path);

    RecentFiles recentFiles() const;
    // A recent entry chosen: opened for editing, or for presenting.
    void openRecent(const QString &path, bool forPresenting);
    void clearRecent();

    // The tab takes the file's text again (after a change on disk); false,
    // with the reason shown, when the file is no longer a script.
    bool reload(int index, const PickedFile &file);
    void save(bool asNewName);
    void closeTab(int index);

    // The window's close request: drafts at once, then asks when work is
    // unsaved. `closeNow` runs when the window may close.
    bool closeRequest(std::function<void()> closeNow);

    // This run's drafts, rewritten from the tabs dirty now; the user is told
    // once when they cannot be kept anywhere.
    void writeDrafts();
    void removeDraft(const QString &tabId);
    // This run's drafts as kept on disk.
    QList<Draft> storedDrafts() const;
    // At start: tells what a damaged settings store lost, then gives the
    // drafts of earlier runs (see DraftStore).
    DraftStore::LeftOver startDrafts();
    // Tells when drafts cannot be kept; tries a write, so it waits for the disk.
    void checkDraftsKept();
    // Later looks at a store that was held by another process at start.
    DraftStore::LeftOver moreLeftOverDrafts();
    // Drafts of earlier runs become tabs of this run; their old copies go
    // once this run's list holding them is kept.
    void restoreDrafts(const QList<Draft> &drafts);
    void discardDrafts(const QList<Draft> &drafts);
    DraftStore &draftStore() { return *m_drafts; }

    QString windowTitle(const QString &product);

    // The user kept the tab's text over a change on disk: the change is
    // stored as a version, and the next save writes over it without asking.
    void keepEditorText(const QString &tabId, const PickedFile &file);

    // The stored text a save would write, before line ends and BOM.
    static QString storedText(editor::Tab &tab);
    // Exactly what a save writes: the stored text in the tab's line ends and
    // byte-order mark. Versions hold this, whoever stores them.
    static QString savedText(editor::Tab &tab);
    // Where the tab's open and save dialogs start: the folder of its file,
    // or of the file it came from; empty for a script of no folder.
    static QString startFolder(const editor::Tab &tab);

    static constexpr int draftDelayMs = 2000;

    // The welcome screen's blank tab, when no tab is left.
    void showWelcomeWhenEmpty();

Q_SIGNALS:
    void tabsChanged();
    void recentChanged();
    // A tab took a file's text (opened or reloaded).
    void fileLoaded(const QString &tabId);
    // A tab was written to its file; `previousHandle` is the file it had before.
    void fileSaved(const QString &tabId, const QString &previousHandle);
    void tabClosed(const QString &tabId);

private:
    void openOne(const PickedFile &file);
    void writeTo(editor::Tab &tab, const QString &path, bool linkNow);
    // A plain save of a linked tab: asks first when the file is no longer
    // what this editor last read or wrote there.
    void saveOverFile(editor::Tab &tab);
    void remember(const QString &tabId, const QByteArray &bytes);
    std::optional<PickedFile> changedOnDisk(const editor::Tab &tab) const;
    // Stores what another program wrote as a version of the script.
    void keepOutsideChange(const editor::Tab &tab, const PickedFile &file);
    // The recent list is written to the store after the first picture: a
    // file opened at start need not wait for the disk.
    void touchRecent(const QString &path, const QString &name);
    void writeRecent(const QString &path, const QString &name);
    bool blankNewTab(editor::Tab &tab);
    void dropBlankActive();
    void present(const PickedFile &file);
    // False, with the reason shown, for a file far too big to be a script.
    bool fitsAScript(const PickedFile &file);
    // Tells why the file `name` does not open: "Não foi possível abrir: " and
    // the name in double quotes followed by `reason`.
    void refuse(const QString &name, const QString &reason);

    void tellDraftsNotKept();

    Services m_s;
    std::unique_ptr<DraftStore> m_drafts;
    bool m_toldDraftsNotKept = false;
    // What each linked tab last read from or wrote to its file.
    struct DiskStamp {
        qint64 size = -1;
        QByteArray hash;
    };
    QHash<QString, DiskStamp> m_read;
    QSet<QString> m_asking; // tabs whose save waits for an answer
    QTimer m_draftTimer;
    QStringList m_pending;
};

} // namespace ombrel::files
