#pragma once
// The editor edition's content of the main window: the numbering bar and the
// script editor in the workspace area, and the menu bar with the commands
// built so far. Until opening files exists it starts on a new script.
#include "app/files/DraftStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <QStringList>
#include <memory>

class QWidget;

namespace ombrel::editor {
class ActionTable;
class EditingCommands;
class EditorView;
class NumberingBar;
class NumberingCommands;
class Workspace;
}

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::files {
class DiskWatch;
class FS;
class FileSession;
class WelcomeScreen;
class NativeFileDialogs;
class TabStrip;
}

namespace ombrel::app {

class SettingsStore;

class DialogHost;
class EditorPanes;
class Exports;
class SubtitleExport;
class StoreRecordShelf;
class PptxCompare;
class TranslationImporting;
class MarksPane;
class UpdateCommands;
class Updater;
struct UpdateSource;
class MarksShelf;
class Presenting;
class RemoteControl;
class ShowFollow;
class ProjectionScreens;
class ProfileFit;
class Palette;
struct Services;

class EditorEdition : public QObject {
    Q_OBJECT
public:
    // `opening`: openAtStart() follows at once with the files the editor
    // was started on, before the window shows.
    EditorEdition(Services &services, presentation::Profiles &profiles, SettingsStore &store, QWidget &workspace,
                  QWidget &window, bool opening = false);
    ~EditorEdition() override;

    editor::Workspace &workspace() { return *m_ws; }
    editor::ActionTable &actions() { return *m_actions; }
    files::FS &fs() { return *m_fs; }
    // The editor letter at `pixels` (the setting `font`).
    void setFontSize(int pixels);
    void applyPalette(const Palette &palette);
    // Files handed over by the system or dropped.
    void openPaths(const QStringList &paths);
    // The files the editor was started on; the welcome screen when none of
    // them opened.
    void openAtStart(const QStringList &paths);
    // The window's close request: true when it may close now; otherwise
    // `closeNow` runs once the surtitler has agreed.
    bool closeRequest(std::function<void()> closeNow);
    // Offers the drafts of unsaved work kept from the last run.
    void offerDrafts();
    files::FileSession &session() { return *m_session; }
    EditorPanes &panes() { return *m_panes; }
    Exports &exports() { return *m_exports; }
    SubtitleExport &subtitleExport() { return *m_subtitles; }
    PptxCompare &pptxCompare() { return *m_compare; }
    TranslationImporting &translationImporting() { return *m_translations; }
    Presenting &presenting() { return *m_presenting; }
    ProjectionScreens &screens() { return *m_screens; }
    RemoteControl &remote() { return *m_remote; }
    ShowFollow &showFollow() { return *m_follow; }
    MarksPane &marks() { return *m_marks; }
    // Where "Verificar atualizações…" looks; without it the command does nothing.
    void setUpdates(const UpdateSource &source);
    UpdateCommands *updates() const { return m_updates; }
    MarksShelf &marksShelf() { return *m_marksShelf; }
    files::WelcomeScreen &welcome() { return *m_welcome; }

protected:
    // Drops on the window, its activation and visibility.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void defineActions();
    // Settings, theme, accent and log panel.
    void defineServiceActions();
    void syncServiceChecks();
    // Cmd+W: the log panel when it has the focus, else the active tab.
    void closePanelOrTab();
    void bindTabKeys();
    void buildMenus();
    void startFiles(SettingsStore &store, QWidget &workspace);
    void offerDrafts(const files::DraftStore::LeftOver &found, QList<files::Draft> drafts, int tries);
    void updateTitle();
    // The welcome screen in place of the editor while no script is open.
    void updateWelcome();
    void startWelcome(QWidget &workspace);
    // Measures fit warnings against the active profile's area and letter;
    // unless `remeasure`, only when those changed.
    void followProfile(bool remeasure);

    Services &m_services;
    presentation::Profiles &m_profiles;
    QWidget &m_window;
    QWidget &m_workspaceArea;
    editor::EditorView *m_view = nullptr;
    DialogHost *m_host = nullptr;
    std::unique_ptr<ProfileFit> m_fit;
    editor::Workspace *m_ws = nullptr;
    editor::EditingCommands *m_editing = nullptr;
    editor::NumberingCommands *m_numbering = nullptr;
    editor::NumberingBar *m_bar = nullptr;
    EditorPanes *m_panes = nullptr;
    class LanguageTools *m_languages = nullptr;
    Exports *m_exports = nullptr;
    SubtitleExport *m_subtitles = nullptr;
    std::unique_ptr<StoreRecordShelf> m_records;
    PptxCompare *m_compare = nullptr;
    TranslationImporting *m_translations = nullptr;
    RemoteControl *m_remote = nullptr;
    ShowFollow *m_follow = nullptr;
    Presenting *m_presenting = nullptr;
    class ProfileConfig *m_profileConfig = nullptr;
    MarksShelf *m_marksShelf = nullptr;
    MarksPane *m_marks = nullptr;
    Updater *m_updater = nullptr;
    UpdateCommands *m_updates = nullptr;
    ProjectionScreens *m_screens = nullptr;
    editor::ActionTable *m_actions = nullptr;
    std::unique_ptr<files::NativeFileDialogs> m_fileDialogs;
    std::unique_ptr<files::FS> m_fs;
    files::FileSession *m_session = nullptr;
    files::TabStrip *m_tabs = nullptr;
    files::WelcomeScreen *m_welcome = nullptr;
    files::DiskWatch *m_diskWatch = nullptr;
    QString m_title;
    QStringList m_heldPaths;   // handed over during a presentation
    bool m_welcomeShown = false;
    QElapsedTimer m_panelClosed;
    static constexpr int panelCloseGuardMs = 800;
};

} // namespace ombrel::app
