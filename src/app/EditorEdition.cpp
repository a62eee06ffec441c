/*
 * Puts the editor together inside the main window: the text view and its workspace, the file
 * session with its tabs, the side panes, the tools, and the show with its network, remote and
 * followers. The constructor builds them in order of dependence, and signals do the rest. The
 * session's tabsChanged drives the title, the welcome screen and the versions pane, while the
 * start and end of a show pause and resume the disk watch. Files that arrive through openPaths
 * during a show are kept in m_heldPaths until it is over.
 */
#include "app/EditorEdition.h"

#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/theme/Fonts.h"
#include "services/theme/Palette.h"
#include "app/DialogHost.h"
#include "app/EditorPanes.h"
#include "app/LanguageTools.h"
#include "app/Exports.h"
#include "app/show/StoreRecordShelf.h"
#include "app/show/SubtitleExport.h"
#include "app/PptxCompare.h"
#include "app/TranslationImporting.h"
#include "app/Presenting.h"
#include "app/RemoteControl.h"
#include "app/ShowFollow.h"
#include "app/marks/MarksPane.h"
#include "app/help/Changelog.h"
#include "app/help/HelpDialogs.h"
#include "app/ShowNetwork.h"
#include "shell/AppConfig.h"
#include "app/updates/UpdateCommands.h"
#include "services/update/Updater.h"
#include "shell/InstallKind.h"
#include "shell/MainWindow.h"
#include "shell/Shell.h"
#include "app/marks/MarksShelf.h"
#include "app/ProjectionScreens.h"
#include "services/widgets/Dialogs.h"
#include "services/log/EventLog.h"
#include "files/FS.h"
#include "files/dialogs/NativeFileDialogs.h"
#include "app/files/DiskWatch.h"
#include "app/files/DraftsBanner.h"
#include "app/files/WelcomeScreen.h"
#include "app/files/FileSession.h"
#include "app/VersionsPane.h"
#include "files/DiskForm.h"
#include "app/files/TabStrip.h"
#include "app/AppProfiles.h"
#include "app/DialogAnswers.h"
#include "app/ProfileConfig.h"
#include "app/ProfileFit.h"
#include "services/widgets/Tooltips.h"
#include "services/widgets/StatusBar.h"
#include "presentation/Profiles.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"
#include "editor/actions/ActionTable.h"
#include "editor/commands/PasteRules.h"
#include "editor/style/StyleFormats.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/HoverTips.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/NumberingBar.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace editor;

// The order of the steps matters: the files come before the panes and the welcome screen, the
// actions before each part that adds its own, and the remote before the follower that uses its
// commands. With opening set no welcome tab is made, and openAtStart adds one if nothing opened.
EditorEdition::EditorEdition(Services &services, presentation::Profiles &profiles, SettingsStore &store,
                             QWidget &workspace, QWidget &window, bool opening)
    : QObject(&window), m_services(services), m_profiles(profiles), m_window(window), m_workspaceArea(workspace)
{
    m_view = new EditorView(&workspace);
    m_view->setObjectName(QStringLiteral("editor"));
    m_view->setAccessibleName(QStringLiteral("Guião"));
    m_view->setAccessibleDescription(QStringLiteral("O texto das legendas; uma linha em branco separa as legendas"));
    m_host = new DialogHost(services.dialogs, services.status, this);
    m_ws = new Workspace(*m_view, *m_host, this);
    m_editing = new EditingCommands(*m_ws);
    m_numbering = new NumberingCommands(*m_ws);
    m_editing->bindKeys();
    m_view->bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_L), [this] { m_numbering->goTo(); return true; });
    // Clicks in any other margin are ignored.
    connect(m_view, &EditorView::gutterClick, m_numbering, [this](int line, int margin) {
        if (margin == numberMargin)
            m_numbering->marginClicked(line);
    });
    m_view->setTipAt([this](int position) -> std::pair<QString, bool> {
        Tab *tab = m_ws->active();
        return tab ? hoverTip(*tab, m_ws->fit(), position) : std::pair<QString, bool>{};
    });
    // Turns the editor's tip into the form the tooltips take. The kind is empty without text,
    // otherwise \"err\" for an error and \"warn\" for the rest.
    auto shared = [](const editor::HoverTip &tip) {
        return TipAt{tip.text, tip.text.isEmpty() ? QString() : tip.error ? QStringLiteral("err") : QStringLiteral("warn"),
                     tip.area};
    };
    Tooltips::setTipSource(m_view->viewport(), [this, shared](QPoint pos) { return shared(m_view->tipAt(pos)); });
    Tooltips::setTipSource(&m_view->margins(), [this, shared](QPoint pos) { return shared(m_view->margins().tipAt(pos)); });
    m_bar = new NumberingBar(*m_ws, *m_numbering, &workspace);
    // Runs before m_panes exists, which is why followProfile tests that pointer.
    followProfile(true);
    // Also when only the fonts changed under the same profile.
    connect(&m_profiles, &presentation::Profiles::fitChanged, this, [this] { followProfile(true); });
    // Passes false, so loading a profile with the same area, letter and name does not measure
    // again.
    connect(&m_profiles, &presentation::Profiles::profileLoaded, this, [this] { followProfile(false); });
    auto *profileLabel = new QLabel(&m_window);
    followProfileLabel(*profileLabel, m_profiles);
    services.statusBar.rightSide()->addWidget(profileLabel);

    // The workspace has to arrive with a QVBoxLayout already set, as the cast does not check.
    // Tabs, panes and welcome screen are added to it in that order, from top to bottom.
    auto *layout = static_cast<QVBoxLayout *>(workspace.layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Makes m_tabs, added to the layout next, and m_session, which the welcome screen and several
    // tools below need.
    startFiles(store, workspace);
    layout->addWidget(m_tabs);
    m_panes = new EditorPanes({services, m_profiles, *m_ws, *m_editing, *m_numbering, *m_bar}, *layout, window);
    startWelcome(workspace);

    // Waits until m_panes is built, since applyPalette passes the colours on to it without a test.
    applyPalette(services.theme.palette());
    connect(&services.theme, &ThemeService::paletteChanged, this, &EditorEdition::applyPalette);
    setFontSize(services.settings.editorFontSize());
    connect(&services.settings, &Settings::saved, this, [this] { setFontSize(m_services.settings.editorFontSize()); });
    auto pasteRules = [this] {
        const Json &r = m_services.settings.record();
        PasteSettings paste;
        // Only a stored false turns the rule off. A missing key, or a value of another type such
        // as the text \"no\", leaves it on; trim follows the same rule.
        paste.quotes = !r.contains("quotes") || !r["quotes"].is_boolean() || r["quotes"].get<bool>();
        paste.trim = !r.contains("trim") || !r["trim"].is_boolean() || r["trim"].get<bool>();
        m_ws->setPasteSettings(paste);
    };
    // Called once by hand, because the signal below only reports later saves.
    pasteRules();
    connect(&services.settings, &Settings::saved, this, pasteRules);

    // Has to come before the calls that follow, each of which dereferences m_actions.
    defineActions();
    m_panes->defineActions(*m_actions);
    m_languages = new LanguageTools(*m_ws, *m_session, [&services](const QString &text) { services.status.show(text); }, this);
    m_languages->defineActions(*m_actions);
    m_languages->offerInContextMenu(*m_view);
    // Made here rather than inside the marks pane because the show further down is given the same
    // shelf.
    m_marksShelf = new MarksShelf(services.log, &store, [&services](const QString &text) { services.status.show(text); }, this);
    m_marks = new MarksPane({services, *m_ws, m_panes->right(), *m_marksShelf, *m_session}, this);
    m_marks->defineActions(*m_actions);
    m_exports = new Exports({services, *m_ws, *m_editing, *m_fileDialogs, window}, this);
    m_exports->defineActions(*m_actions);
    m_subtitles = new SubtitleExport({services, *m_ws, *m_fileDialogs, &store}, this);
    m_subtitles->defineActions(*m_actions);
    m_exports->setSubtitlesOpener([this] { m_subtitles->open(); });
    // Looks the profile up at each call, so an export uses the profile active at that moment and
    // not the one active at start.
    m_exports->setActiveProfile([this] { return m_profiles.profileByName(m_profiles.activeName()); });
    m_compare = new PptxCompare({services, *m_ws, m_panes->right(), *m_fileDialogs}, this);
    m_compare->defineActions(*m_actions);
    m_translations = new TranslationImporting({services, *m_ws, *m_fileDialogs}, this);
    m_translations->defineActions(*m_actions);
    // Made before Presenting, which is given only a plain pointer to it; the destructor keeps the
    // reverse order.
    m_records = std::make_unique<StoreRecordShelf>(&store);
    m_presenting = new Presenting({services, m_profiles, m_ws, *m_actions, window, m_marksShelf, m_records.get()}, this);
    m_presenting->defineActions();
    m_remote = new RemoteControl(services, *m_presenting, remote::parseRemoteFlags(QCoreApplication::arguments()).flags, this);
    m_presenting->setNetwork(networkFromArguments(QCoreApplication::arguments(), services.settings.record(), m_profiles,
                                                  services.log.logger(LogChannel::Pres)));
    // The network can be null, in which case there is nothing to connect to the remote's commands.
    if (ShowNetwork *network = m_presenting->network())
        network->useCommands(&m_remote->commands());
    m_follow = new ShowFollow(services, *m_presenting, m_profiles, followFromArguments(QCoreApplication::arguments(),
                                                                                      services.log.logger(LogChannel::Pres)),
                              this);
    m_follow->setCommands(&m_remote->commands());
    m_follow->defineActions(*m_actions);
    m_profileConfig = new ProfileConfig(services, m_profiles, *m_fs, *m_presenting, *m_actions, this);
    VersionsPane &versions = m_panes->versions();
    versions.serialize = [](Tab &tab) { return files::FileSession::savedText(tab); };
    // The new document is made directly in the workspace, so the session's signal is emitted here
    // on its behalf. Without it the title, the welcome screen and the open versions pane would not
    // follow.
    versions.addTab = [this](const NewDocOptions &options) {
        m_ws->newDoc(options);
        Q_EMIT m_session->tabsChanged();
    };
    versions.presenting = [this] { return m_presenting->presenting(); };
    // A closed pane is left alone, which saves the work of refreshing it at each change of tabs.
    connect(m_session, &files::FileSession::tabsChanged, &versions, [&versions] {
        if (versions.isOpen())
            versions.refresh();
    });
    m_screens = new ProjectionScreens(services, *m_presenting, *m_actions, window);
    // While a show runs the disk watch is paused, so that a file changed on disk does not
    // interrupt it.
    connect(m_presenting, &Presenting::started, this, [this] { m_diskWatch->setPaused(true); });
    connect(m_presenting, &Presenting::ended, this, [this] {
        // The list is emptied before the files are opened, so a path held again meanwhile lands in
        // a fresh list and none is opened twice.
        const QStringList held = std::exchange(m_heldPaths, {});
        if (!held.isEmpty())
            m_session->openPaths(held);
        // Resumed only after the held files are open; the check then looks at once for what
        // changed on disk during the show.
        m_diskWatch->setPaused(false);
        m_diskWatch->check();
    });
    // Files that arrived while the operator was being asked wait no longer.
    connect(m_presenting, &Presenting::startDropped, this, [this] {
        const QStringList held = std::exchange(m_heldPaths, {});
        if (!held.isEmpty())
            m_session->openPaths(held);
    });
    m_screens->defineActions();
    defineServiceActions();
    buildMenus();
    bindTabKeys();
    connect(m_view, &EditorView::keyHandled, this, [this] { m_actions->guard().keyHandled(); });

    // The welcome screen stands on a blank tab of its own. Files opened at
    // start take its place: made and dropped again, it held up the first
    // picture by a document set up for nothing.
    if (!opening)
        m_session->showWelcomeWhenEmpty();
    updateWelcome();
    // Without an active tab the two check marks stay as they were.
    auto syncChecks = [this] {
        if (Tab *tab = m_ws->active()) {
            m_actions->setChecked(QStringLiteral("markScore"), script::scoreMarked(tab->file));
            m_actions->setChecked(QStringLiteral("seq"), script::numberingInUse(tab->file) == script::NumMode::Seq);
        }
    };
    connect(m_ws, &Workspace::refreshed, this, syncChecks);
    connect(m_numbering, &NumberingCommands::numberingChanged, this, syncChecks);
    // Sets the marks for the state already reached, without waiting for the next signal.
    syncChecks();
}

// These parts are children of this object, and left to Qt they would be deleted only after the
// members, m_records among them, are gone. That is why they are deleted by hand here.
EditorEdition::~EditorEdition()
{
    // The show's inputs go first, then the show: one still running keeps its
    // last cues in the records shelf, which must outlive it.
    delete m_follow;
    m_follow = nullptr;
    delete m_remote;
    m_remote = nullptr;
    delete m_presenting;
    m_presenting = nullptr;
}

// Kept apart from the constructor, so the commands and their updater exist only once a source has
// been given.
void EditorEdition::setUpdates(const UpdateSource &source)
{
    m_updater = new Updater(source, this);
    UpdateCommands::Parts parts{m_services, *m_updater, QStringLiteral("Ombrel Vadoduzi"), {}, shell::restartAfterQuit,
                                shell::runningFromPackage};
    // Gives the reason an update may not go ahead, or an empty text when it may. It is worked out
    // at each call: a show running or starting comes first, then the names of all unsaved tabs.
    // Welcome tabs are never counted.
    parts.blocked = [this]() -> QString {
        if (m_presenting->presenting() || m_presenting->starting())
            return QStringLiteral("Termine primeiro a apresentação e volte a carregar em Verificar atualizações…");
        QStringList unsaved;
        for (int i = 0; i < m_ws->count(); ++i)
            if (const Tab &tab = m_ws->tab(i); !tab.welcome && tab.isDirty())
                unsaved << tab.file.name;
        return unsaved.isEmpty() ? QString() : UpdateCommands::unsavedMessage(unsaved);
    };
    m_updates = new UpdateCommands(std::move(parts), this);
}

// Called from the constructor before the show and the panes exist. The callbacks therefore capture
// this and read m_presenting only when they are called, by which time it has to be set.
void EditorEdition::startFiles(SettingsStore &store, QWidget &workspace)
{
    m_fileDialogs = std::make_unique<files::NativeFileDialogs>(&m_window);
    // An empty folder stands for no preference, as on a welcome tab or with no tab at all.
    m_fileDialogs->setStartFolder([this] {
        const Tab *tab = m_ws->active();
        return tab && !tab->welcome ? files::FileSession::startFolder(*tab) : QString();
    });
    m_fs = std::make_unique<files::FS>(m_fileDialogs.get());
    Logger fileLog = m_services.log.logger(LogChannel::File);
    // The entries are matched to the fields by position. Several have the same signature, such as
    // the status, alert and log callbacks taking one text, so two of them swapped would still
    // compile.
    files::FileSession::Services s{
        *m_ws, store, *m_fs,
        [this](const QString &text) { m_services.status.show(text); },
        [this](const QString &text) { m_services.dialogs.alert(text); },
        dangerConfirm(m_services.dialogs, this),
        [fileLog](const QString &text) { fileLog.info(text); },
        [fileLog](const QString &context, const QString &error) { fileLog.error(context, error); },
        indexChoice(m_services.dialogs, this),
        [] { return false; },
        [this](const files::PresentRequest &request) { m_presenting->presentFile(request); },
        [window = qobject_cast<shell::MainWindow *>(&m_window)](std::function<void()> task) {
            // Work asked for before the window's first frame waits for that frame. Afterwards, or
            // when the window is not a MainWindow and the cast gave null, the task runs at once.
            if (window && !window->framed())
                window->afterFirstFrame(std::move(task));
            else
                task();
        }};
    m_session = new files::FileSession(std::move(s), this);
    m_tabs = new files::TabStrip(*m_ws, *m_session, &workspace);
    connect(m_session, &files::FileSession::tabsChanged, this, &EditorEdition::updateTitle);
    connect(m_session, &files::FileSession::tabsChanged, this, &EditorEdition::updateWelcome);

    files::DiskWatch::Services watch{
        [this](const QString &text) { m_services.status.show(text); },
        dangerConfirm(m_services.dialogs, this)};
    m_diskWatch = new files::DiskWatch(*m_session, std::move(watch), this);
    m_window.setAcceptDrops(true);
    // Sends the window's events through eventFilter, where drops, activation and showing are
    // handled.
    m_window.installEventFilter(this);
    // Coming back from another program is when a file is likely to have changed on disk.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_diskWatch->check();
    });
}

// Needs m_session from startFiles, as the screen's signals are connected straight to it.
void EditorEdition::startWelcome(QWidget &workspace)
{
    m_welcome = new files::WelcomeScreen(QCoreApplication::applicationVersion(), &workspace);
    workspace.layout()->addWidget(m_welcome);
    connect(m_welcome, &files::WelcomeScreen::newFile, m_session, &files::FileSession::newTab);
    connect(m_welcome, &files::WelcomeScreen::editFile, m_session, &files::FileSession::open);
    connect(m_welcome, &files::WelcomeScreen::presentFile, m_session, &files::FileSession::presentFile);
    connect(m_welcome, &files::WelcomeScreen::openRecent, m_session, &files::FileSession::openRecent);
    connect(m_welcome, &files::WelcomeScreen::clearRecent, m_session, &files::FileSession::clearRecent);
    connect(m_welcome, &files::WelcomeScreen::showNews, this, [this] {
        showChangelog(m_services, carriedChangelog(), QStringLiteral("Histórico de versões"));
    });
    // A hidden screen is not refilled here; updateWelcome loads the list anew when it shows the
    // screen.
    connect(m_session, &files::FileSession::recentChanged, this, [this] {
        if (m_welcome->isVisible())
            m_welcome->showRecent(m_session->recentFiles(), QDateTime::currentMSecsSinceEpoch());
    });
}

// The first lines run at each call and switch between editor and welcome screen; the rest runs
// only when the state changes. The actions, bar, panes and welcome screen are used without a test,
// so the constructor must have built them before the first call.
void EditorEdition::updateWelcome()
{
    const bool welcome = !m_ws->scriptOpen();
    m_actions->setDocOpen(!welcome);
    m_bar->setVisible(!welcome);
    m_view->setVisible(!welcome);
    m_panes->setScriptShown(!welcome);
    // Focus given back to the workspace (a panel closing) goes to the editor.
    m_workspaceArea.setFocusProxy(welcome ? nullptr : m_view);
    // isVisibleTo answers for the time the window is shown, so it also works before that.
    // m_welcomeShown lets the first call through whatever the answer, so that the status bar and
    // the recent files are set at least once.
    if (welcome == m_welcome->isVisibleTo(&m_window) && m_welcomeShown)
        return;
    m_welcomeShown = true;
    // Before the window first shows, a welcome screen never hidden shows with
    // it: showing it now would lay it out at a size it never has.
    if (m_window.isVisible() || welcome != m_welcome->isVisibleTo(&m_window))
        m_welcome->setVisible(welcome);
    m_services.statusBar.setWelcome(welcome);
    if (welcome) {
        m_welcome->showRecent(m_session->recentFiles(), QDateTime::currentMSecsSinceEpoch());
        // An open dialog keeps the focus; taking it would send the user's keys to the screen
        // behind.
        if (!m_services.dialogs.anyOpen())
            m_welcome->focusFirst();
    }
}

// Returns true only for a drag that carries URLs and for a drop, which end here. All other events
// go on to the window, including those that are also passed to the disk watch.
bool EditorEdition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        m_diskWatch->setWindowShown(true);
        break;
    case QEvent::Hide:
        m_diskWatch->setWindowShown(false);
        break;
    case QEvent::WindowActivate:
        m_diskWatch->check();
        break;
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        // Any URL is accepted at this stage; whether it is a local file is decided at the drop.
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList paths;
        // URLs that are not local files are left out without a message: a web link dropped
        // together with one file gives one path.
        for (const QUrl &url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        drop->acceptProposedAction();
        // During a show the drop is consumed and its files are discarded, not added to
        // m_heldPaths.
        if (m_presenting->presenting())
            return true;
        if (!paths.isEmpty())
            m_session->dropPaths(paths, !m_ws->scriptOpen());
        return true;
    }
    default:
        break;
    }
    return false;
}

// Builds a new fit from the working area, the letter and the active name, and hands it to the
// workspace. With remeasure false it returns early when all three match the current fit; with true
// it always measures, for fonts can change while these stay equal.
void EditorEdition::followProfile(bool remeasure)
{
    const presentation::Area area = m_profiles.workingArea();
    const presentation::SurtitleLetter letter = m_profiles.letter();
    if (!remeasure && m_fit && m_fit->sameAs(area, letter, m_profiles.activeName()))
        return;
    auto fit = std::make_unique<ProfileFit>(presentation::measuringBox(), area, letter, m_profiles.activeName());
    // The workspace holds the old one until it takes the new one.
    m_ws->setFit(fit.get(), &fit->check());
    m_fit = std::move(fit);
    // Null during the constructor's first call; the panes are built later, with the fit already in
    // place.
    if (m_panes)
        m_panes->profileChanged();
}

void EditorEdition::updateTitle()
{
    const QString title = m_session->windowTitle(QStringLiteral("Ombrel Vadoduzi"));
    // tabsChanged can come often, so the window is touched only when the text differs.
    if (title != m_title) {
        m_title = title;
        m_window.setWindowTitle(title);
    }
}

void EditorEdition::openPaths(const QStringList &paths)
{
    // Nothing opens over a show: the files wait for its end.
    if (m_presenting->presenting() || m_presenting->starting()) {
        // Added to what is already waiting, so several requests during one show are opened
        // together, in the order they came.
        m_heldPaths += paths;
        return;
    }
    m_session->openPaths(paths);
}

// For a start in which the constructor was told files were coming and made no welcome tab. If no
// tab came of them, because none opened or they were held, the welcome screen is made now.
void EditorEdition::openAtStart(const QStringList &paths)
{
    openPaths(paths);
    if (m_ws->count() > 0)
        return;
    m_session->showWelcomeWhenEmpty();
    updateWelcome();
}

bool EditorEdition::closeRequest(std::function<void()> closeNow)
{
    return m_session->closeRequest(std::move(closeNow));
}

void EditorEdition::offerDrafts()
{
    offerDrafts(m_session->startDrafts(), {}, 0);
}

// Calls itself through a timer, carrying along the drafts found so far, until the store can be
// read or the tries run out. With tries from 0 to 29 it waits another second; at 30 it offers what
// it has, after about half a minute.
void EditorEdition::offerDrafts(const files::DraftStore::LeftOver &found, QList<files::Draft> drafts, int tries)
{
    drafts += found.drafts;
    // A store held by another process at start is looked at again for a
    // while, so that its drafts are offered together with the others.
    constexpr int maxTries = 30;
    if (!found.storeRead && tries < maxTries) {
        // With this as context, the timer's call is dropped if the edition is destroyed first.
        QTimer::singleShot(1000, this, [this, drafts, tries] {
            offerDrafts(m_session->moreLeftOverDrafts(), drafts, tries + 1);
        });
        return;
    }
    if (drafts.isEmpty())
        return;
    auto *banner = new files::DraftsBanner(*m_session, drafts, m_tabs->parentWidget());
    // Index 0 puts the banner above the tabs.
    if (auto *column = qobject_cast<QVBoxLayout *>(m_tabs->parentWidget()->layout()))
        column->insertWidget(0, banner);
}

// Limits the size whatever the settings hold: 6 becomes 10, 40 becomes 28, and 16 stays.
void EditorEdition::setFontSize(int pixels)
{
    m_ws->setEditorFont(editorFont(std::clamp(pixels, 10, 28)));
}

// Copies the theme's colours into the editor's own palette, then passes them to the panes and the
// view. The slide colours have no token of their own and reuse the soft accent and the accent.
void EditorEdition::applyPalette(const Palette &p)
{
    EditorPalette e;
    e.dark = p.dark();
    e.fg = p[Token::fg];
    e.mut = p[Token::mut];
    e.cmt = p[Token::cmt];
    e.hid = p[Token::hid];
    e.note = p[Token::note];
    e.warn = p[Token::warn];
    e.warnbg = p[Token::warnbg];
    e.err = p[Token::err];
    e.acc = p[Token::acc];
    e.accfg = p[Token::accfg];
    e.accsoft = p[Token::accsoft];
    e.cur = p[Token::cur];
    e.slidebg = p[Token::accsoft];
    e.slidefg = p[Token::acc];
    m_ws->setPalette(e);
    m_panes->applyPalette(p);
    // Starts from the view's present palette, so that the roles not set below keep their colours.
    // Selected text uses the same colour as plain text, and only its background changes.
    QPalette view = m_view->palette();
    view.setColor(QPalette::Base, p[Token::control]);
    view.setColor(QPalette::Text, p[Token::fg]);
    view.setColor(QPalette::Highlight, p[Token::selbg]);
    view.setColor(QPalette::HighlightedText, p[Token::fg]);
    m_view->setPalette(view);
}

} // namespace ombrel::app
