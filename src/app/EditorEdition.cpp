#include "app/EditorEdition.h"

#include "services/KeyNotation.h"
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
#include "app/ShowNetwork.h"
#include "app/settings/SettingsPages.h"
#include "app/ThemeActions.h"
#include "app/marks/MarksPane.h"
#include "app/help/Changelog.h"
#include "shell/AppConfig.h"
#include "app/help/HelpDialogs.h"
#include "app/updates/UpdateCommands.h"
#include "services/update/Updater.h"
#include "shell/InstallKind.h"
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
#include "services/widgets/LogPanel.h"
#include "services/widgets/SettingsDialog.h"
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

#include <QAction>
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
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace editor;

EditorEdition::EditorEdition(Services &services, presentation::Profiles &profiles, SettingsStore &store,
                             QWidget &workspace, QWidget &window)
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
    connect(m_view, &EditorView::gutterClick, m_numbering, [this](int line, int margin) {
        if (margin == numberMargin)
            m_numbering->marginClicked(line);
    });
    m_view->setTipAt([this](int position) -> std::pair<QString, bool> {
        Tab *tab = m_ws->active();
        return tab ? hoverTip(*tab, m_ws->fit(), position) : std::pair<QString, bool>{};
    });
    auto shared = [](const editor::HoverTip &tip) {
        return TipAt{tip.text, tip.text.isEmpty() ? QString() : tip.error ? QStringLiteral("err") : QStringLiteral("warn"),
                     tip.area};
    };
    Tooltips::setTipSource(m_view->viewport(), [this, shared](QPoint pos) { return shared(m_view->tipAt(pos)); });
    Tooltips::setTipSource(&m_view->margins(), [this, shared](QPoint pos) { return shared(m_view->margins().tipAt(pos)); });
    m_bar = new NumberingBar(*m_ws, *m_numbering, &workspace);
    followProfile(true);
    // Also when only the fonts changed under the same profile.
    connect(&m_profiles, &presentation::Profiles::fitChanged, this, [this] { followProfile(true); });
    connect(&m_profiles, &presentation::Profiles::profileLoaded, this, [this] { followProfile(false); });
    auto *profileLabel = new QLabel(&m_window);
    followProfileLabel(*profileLabel, m_profiles);
    services.statusBar.rightSide()->addWidget(profileLabel);

    auto *layout = static_cast<QVBoxLayout *>(workspace.layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    startFiles(store, workspace);
    layout->addWidget(m_tabs);
    m_panes = new EditorPanes({services, m_profiles, *m_ws, *m_editing, *m_numbering, *m_bar}, *layout, window);
    startWelcome(workspace);

    applyPalette(services.theme.palette());
    connect(&services.theme, &ThemeService::paletteChanged, this, &EditorEdition::applyPalette);
    setFontSize(services.settings.editorFontSize());
    connect(&services.settings, &Settings::saved, this, [this] { setFontSize(m_services.settings.editorFontSize()); });
    auto pasteRules = [this] {
        const Json &r = m_services.settings.record();
        PasteSettings paste;
        paste.quotes = !r.contains("quotes") || !r["quotes"].is_boolean() || r["quotes"].get<bool>();
        paste.trim = !r.contains("trim") || !r["trim"].is_boolean() || r["trim"].get<bool>();
        m_ws->setPasteSettings(paste);
    };
    pasteRules();
    connect(&services.settings, &Settings::saved, this, pasteRules);

    defineActions();
    m_panes->defineActions(*m_actions);
    m_languages = new LanguageTools(*m_ws, *m_session, [&services](const QString &text) { services.status.show(text); }, this);
    m_languages->defineActions(*m_actions);
    m_languages->offerInContextMenu(*m_view);
    m_marksShelf = new MarksShelf(services.log, &store, [&services](const QString &text) { services.status.show(text); }, this);
    m_marks = new MarksPane({services, *m_ws, m_panes->right(), *m_marksShelf, *m_session}, this);
    m_marks->defineActions(*m_actions);
    m_exports = new Exports({services, *m_ws, *m_editing, *m_fileDialogs, window}, this);
    m_exports->defineActions(*m_actions);
    m_subtitles = new SubtitleExport({services, *m_ws, *m_fileDialogs, &store}, this);
    m_subtitles->defineActions(*m_actions);
    m_exports->setSubtitlesOpener([this] { m_subtitles->open(); });
    m_exports->setActiveProfile([this] { return m_profiles.profileByName(m_profiles.activeName()); });
    m_compare = new PptxCompare({services, *m_ws, m_panes->right(), *m_fileDialogs}, this);
    m_compare->defineActions(*m_actions);
    m_translations = new TranslationImporting({services, *m_ws, *m_fileDialogs}, this);
    m_translations->defineActions(*m_actions);
    m_records = std::make_unique<StoreRecordShelf>(&store);
    m_presenting = new Presenting({services, m_profiles, m_ws, *m_actions, window, m_marksShelf, m_records.get()}, this);
    m_presenting->defineActions();
    m_remote = new RemoteControl(services, *m_presenting, remote::parseRemoteFlags(QCoreApplication::arguments()).flags, this);
    m_presenting->setNetwork(networkFromArguments(QCoreApplication::arguments(), services.settings.record(), m_profiles,
                                                  services.log.logger(LogChannel::Pres)));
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
    versions.addTab = [this](const NewDocOptions &options) {
        m_ws->newDoc(options);
        Q_EMIT m_session->tabsChanged();
    };
    versions.presenting = [this] { return m_presenting->presenting(); };
    connect(m_session, &files::FileSession::tabsChanged, &versions, [&versions] {
        if (versions.isOpen())
            versions.refresh();
    });
    m_screens = new ProjectionScreens(services, *m_presenting, *m_actions, window);
    connect(m_presenting, &Presenting::started, this, [this] { m_diskWatch->setPaused(true); });
    connect(m_presenting, &Presenting::ended, this, [this] {
        const QStringList held = std::exchange(m_heldPaths, {});
        if (!held.isEmpty())
            m_session->openPaths(held);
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

    editor::NewDocOptions placeholder;
    placeholder.welcome = true;
    m_ws->newDoc(placeholder);
    updateWelcome();
    auto syncChecks = [this] {
        if (Tab *tab = m_ws->active()) {
            m_actions->setChecked(QStringLiteral("markScore"), script::scoreMarked(tab->file));
            m_actions->setChecked(QStringLiteral("seq"), script::numberingInUse(tab->file) == script::NumMode::Seq);
        }
    };
    connect(m_ws, &Workspace::refreshed, this, syncChecks);
    connect(m_numbering, &NumberingCommands::numberingChanged, this, syncChecks);
    syncChecks();
}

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

void EditorEdition::setUpdates(const UpdateSource &source)
{
    m_updater = new Updater(source, this);
    UpdateCommands::Parts parts{m_services, *m_updater, QStringLiteral("Ombrel Vadoduzi"), {}, shell::restartAfterQuit,
                                shell::runningFromPackage};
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

void EditorEdition::startFiles(SettingsStore &store, QWidget &workspace)
{
    m_fileDialogs = std::make_unique<files::NativeFileDialogs>(&m_window);
    m_fileDialogs->setStartFolder([this] {
        const Tab *tab = m_ws->active();
        return tab && !tab->welcome ? files::FileSession::startFolder(*tab) : QString();
    });
    m_fs = std::make_unique<files::FS>(m_fileDialogs.get());
    Logger fileLog = m_services.log.logger(LogChannel::File);
    files::FileSession::Services s{
        *m_ws, store, *m_fs,
        [this](const QString &text) { m_services.status.show(text); },
        [this](const QString &text) { m_services.dialogs.alert(text); },
        dangerConfirm(m_services.dialogs, this),
        [fileLog](const QString &text) { fileLog.info(text); },
        [fileLog](const QString &context, const QString &error) { fileLog.error(context, error); },
        indexChoice(m_services.dialogs, this),
        [] { return false; },
        [this](const files::PresentRequest &request) { m_presenting->presentFile(request); }};
    m_session = new files::FileSession(std::move(s), this);
    m_tabs = new files::TabStrip(*m_ws, *m_session, &workspace);
    connect(m_session, &files::FileSession::tabsChanged, this, &EditorEdition::updateTitle);
    connect(m_session, &files::FileSession::tabsChanged, this, &EditorEdition::updateWelcome);

    files::DiskWatch::Services watch{
        [this](const QString &text) { m_services.status.show(text); },
        dangerConfirm(m_services.dialogs, this)};
    m_diskWatch = new files::DiskWatch(*m_session, std::move(watch), this);
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_diskWatch->check();
    });
}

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
    connect(m_session, &files::FileSession::recentChanged, this, [this] {
        if (m_welcome->isVisible())
            m_welcome->showRecent(m_session->recentFiles(), QDateTime::currentMSecsSinceEpoch());
    });
}

void EditorEdition::updateWelcome()
{
    const bool welcome = !m_ws->scriptOpen();
    m_actions->setDocOpen(!welcome);
    m_bar->setVisible(!welcome);
    m_view->setVisible(!welcome);
    m_panes->setScriptShown(!welcome);
    // Focus given back to the workspace (a panel closing) goes to the editor.
    m_workspaceArea.setFocusProxy(welcome ? nullptr : m_view);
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
        if (!m_services.dialogs.anyOpen())
            m_welcome->focusFirst();
    }
}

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
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList paths;
        for (const QUrl &url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        drop->acceptProposedAction();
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
    if (m_panes)
        m_panes->profileChanged();
}

void EditorEdition::updateTitle()
{
    const QString title = m_session->windowTitle(QStringLiteral("Ombrel Vadoduzi"));
    if (title != m_title) {
        m_title = title;
        m_window.setWindowTitle(title);
    }
}

void EditorEdition::openPaths(const QStringList &paths)
{
    // Nothing opens over a show: the files wait for its end.
    if (m_presenting->presenting() || m_presenting->starting()) {
        m_heldPaths += paths;
        return;
    }
    m_session->openPaths(paths);
}

bool EditorEdition::closeRequest(std::function<void()> closeNow)
{
    return m_session->closeRequest(std::move(closeNow));
}

void EditorEdition::offerDrafts()
{
    offerDrafts(m_session->startDrafts(), {}, 0);
}

void EditorEdition::offerDrafts(const files::DraftStore::LeftOver &found, QList<files::Draft> drafts, int tries)
{
    drafts += found.drafts;
    // A store held by another process at start is looked at again for a
    // while, so that its drafts are offered together with the others.
    constexpr int maxTries = 30;
    if (!found.storeRead && tries < maxTries) {
        QTimer::singleShot(1000, this, [this, drafts, tries] {
            offerDrafts(m_session->moreLeftOverDrafts(), drafts, tries + 1);
        });
        return;
    }
    if (drafts.isEmpty())
        return;
    auto *banner = new files::DraftsBanner(*m_session, drafts, m_tabs->parentWidget());
    if (auto *column = qobject_cast<QVBoxLayout *>(m_tabs->parentWidget()->layout()))
        column->insertWidget(0, banner);
}

void EditorEdition::setFontSize(int pixels)
{
    m_ws->setEditorFont(editorFont(std::clamp(pixels, 10, 28)));
}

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
    QPalette view = m_view->palette();
    view.setColor(QPalette::Base, p[Token::control]);
    view.setColor(QPalette::Text, p[Token::fg]);
    view.setColor(QPalette::Highlight, p[Token::selbg]);
    view.setColor(QPalette::HighlightedText, p[Token::fg]);
    m_view->setPalette(view);
}

void EditorEdition::defineActions()
{
    m_actions = new ActionTable(this);
    auto edit = [this](std::function<void()> fn) {
        return [this, fn] {
            fn();
            if (!QApplication::focusWidget() || QApplication::focusWidget() == &m_window)
                m_ws->focusEditor();
        };
    };
    ActionTable &a = *m_actions;
    a.define(QStringLiteral("header"), QStringLiteral("Inserir cabeçalho do ficheiro"), {}, [this] { m_editing->header(); });
    // The platform's quit request: the window is asked to close, which may be refused.
    a.define(QStringLiteral("quit"), QStringLiteral("Sair"), QStringLiteral("CmdOrCtrl+Q"), [] {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    a.define(QStringLiteral("new"), QStringLiteral("Novo"), QStringLiteral("CmdOrCtrl+N"), [this] { m_session->newTab(); });
    a.define(QStringLiteral("newTab"), QStringLiteral("Novo separador"), QStringLiteral("CmdOrCtrl+T"),
             [this] { m_session->newTab(); });
    a.define(QStringLiteral("open"), QStringLiteral("Abrir…"), QStringLiteral("CmdOrCtrl+O"), [this] { m_session->open(); });
    a.define(QStringLiteral("importPptx"), QStringLiteral("Importar PowerPoint…"), {}, [this] { m_session->importPptx(); });
    a.define(QStringLiteral("presentFile"), QStringLiteral("Apresentar ficheiro…"), QStringLiteral("CmdOrCtrl+Shift+O"),
             [this] { m_session->presentFile(); });
    // Cycling wraps around; a single tab stays.
    auto cycle = [this](int step) {
        QList<int> shown;
        for (int i = 0; i < m_ws->count(); ++i)
            if (!m_ws->tab(i).welcome)
                shown << i;
        if (shown.size() < 2)
            return;
        const int at = std::max(0, int(shown.indexOf(m_ws->activeIndex())));
        m_ws->switchTo(shown[(at + step + shown.size()) % shown.size()]);
    };
    a.define(QStringLiteral("nextTab"), QStringLiteral("Separador seguinte"), QStringLiteral("Ctrl+Tab"), [cycle] { cycle(1); });
    a.define(QStringLiteral("prevTab"), QStringLiteral("Separador anterior"), QStringLiteral("Ctrl+Shift+Tab"),
             [cycle] { cycle(-1); });
    a.define(QStringLiteral("save"), QStringLiteral("Guardar"), QStringLiteral("CmdOrCtrl+S"), [this] { m_session->save(false); });
    a.define(QStringLiteral("saveAs"), QStringLiteral("Guardar como…"), QStringLiteral("CmdOrCtrl+Shift+S"),
             [this] { m_session->save(true); });
    a.define(QStringLiteral("closeTab"), QStringLiteral("Fechar (painel ativo ou separador)"), QStringLiteral("CmdOrCtrl+W"),
             [this] { closePanelOrTab(); });
    // In a text field the field's own undo; otherwise the editor's.
    a.define(QStringLiteral("undo"), QStringLiteral("Desfazer"), QStringLiteral("CmdOrCtrl+Z"), [this] {
        if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return field->undo();
        m_view->undoEdit();
        m_ws->focusEditor();
    });
    a.define(QStringLiteral("redo"), QStringLiteral("Refazer"), QStringLiteral("Ctrl+Y"), [this] {
        if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return field->redo();
        m_view->redoEdit();
        m_ws->focusEditor();
    });
    a.define(QStringLiteral("goto"), QStringLiteral("Ir para a legenda nº…"), QStringLiteral("CmdOrCtrl+L"),
             [this] { m_numbering->goTo(); });
    a.define(QStringLiteral("split"), QStringLiteral("Nova legenda (dividir no cursor)"), QStringLiteral("CmdOrCtrl+Enter"),
             edit([this] { m_editing->split(); }));
    a.define(QStringLiteral("tira"), QStringLiteral("Inserir TIRA a seguir"), QStringLiteral("CmdOrCtrl+R"),
             edit([this] { m_editing->tira(); }));
    a.define(QStringLiteral("hide"), QStringLiteral("Esconder / mostrar legenda"), QStringLiteral("CmdOrCtrl+E"),
             edit([this] { m_editing->hide(); }));
    a.define(QStringLiteral("note"), QStringLiteral("Adicionar nota"), QStringLiteral("CmdOrCtrl+K"),
             edit([this] { m_editing->note(); }));
    a.define(QStringLiteral("bold"), QStringLiteral("Negrito"), QStringLiteral("CmdOrCtrl+B"), edit([this] { m_editing->bold(); }));
    a.define(QStringLiteral("italic"), QStringLiteral("Itálico"), QStringLiteral("CmdOrCtrl+I"),
             edit([this] { m_editing->italic(); }));
    a.define(QStringLiteral("join"), QStringLiteral("Unir com a seguinte"), QStringLiteral("CmdOrCtrl+U"),
             edit([this] { m_editing->join(); }));
    a.define(QStringLiteral("moveUp"), QStringLiteral("Mover para cima  (") + shownKeys(QStringLiteral("Alt-Up")) + QLatin1Char(')'), {}, edit([this] { m_editing->move(true); }));
    a.define(QStringLiteral("moveDown"), QStringLiteral("Mover para baixo  (") + shownKeys(QStringLiteral("Alt-Down")) + QLatin1Char(')'), {}, edit([this] { m_editing->move(false); }));
    a.define(QStringLiteral("deleteLine"), QStringLiteral("Apagar linha / TIRA  (") + shownAccelerator(QStringLiteral("CmdOrCtrl+Backspace")) + QLatin1Char(')'), {},
             edit([this] { m_editing->deleteLine(); }));
    a.define(QStringLiteral("editNumber"), QStringLiteral("Mudar o número da legenda…"), {},
             [this] { m_numbering->editNumberAtCursor(); });
    a.define(QStringLiteral("markScore"), QStringLiteral("Partitura marcada"), {}, [this] { m_numbering->toggleScore(); }, true);
    a.define(QStringLiteral("rescore"), QStringLiteral("Refazer a numeração de 5 em 5…"), {}, [this] { m_numbering->rescore(); });
    a.define(QStringLiteral("seq"), QStringLiteral("Numeração de 5 em 5"), QStringLiteral("CmdOrCtrl+Alt+5"), [this] {
        Tab *tab = m_ws->active();
        if (!tab)
            return;
        if (tab->file.hasFocon)
            m_numbering->setNumMode(script::numberingInUse(tab->file) == script::NumMode::Seq ? script::NumMode::Focon
                                                                                             : script::NumMode::Seq);
        else
            m_actions->setChecked(QStringLiteral("seq"), true);
    }, true);
    a.watchKeys();
}

void EditorEdition::defineServiceActions()
{
    ActionTable &a = *m_actions;
    ThemeService &theme = m_services.theme;
    a.define(QStringLiteral("settings"), QStringLiteral("Definições…"), QStringLiteral("CmdOrCtrl+,"), [this] {
        openSettingsDialog(m_services.dialogs, m_services.settings, m_services.theme, [this] {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || focus == &m_window || !focus->isVisible())
                m_ws->focusEditor();
        }, showPages(*m_remote, m_presenting->network(), m_services.settings));
    });
    defineThemeActions(a, theme);
    a.define(QStringLiteral("accentOmbrel"), accentName(Accent::Ombrel), {},
             [&theme] { theme.setAccent(accentKey(Accent::Ombrel)); }, true);
    a.define(QStringLiteral("accentCarmen"), accentName(Accent::Carmen), {},
             [&theme] { theme.setAccent(accentKey(Accent::Carmen)); }, true);
    a.define(QStringLiteral("help"), QStringLiteral("Atalhos e formato do ficheiro"), {}, [this] {
        showHelp(m_services, shell::vadoduziConfig().version, [this] { m_services.logPanel.toggleLog(true); });
    });
    auto history = [this] { showChangelog(m_services, carriedChangelog(), QStringLiteral("Histórico de versões")); };
    a.define(QStringLiteral("changelog"), QStringLiteral("Histórico de versões…"), {}, history);
    a.define(QStringLiteral("changelog2"), QStringLiteral("Histórico de versões…"), {}, history);
    a.define(QStringLiteral("about"), QStringLiteral("Acerca do Ombrel Vadoduzi"), {}, [this] {
        showAbout(m_services, QStringLiteral("Ombrel Vadoduzi"), shell::vadoduziConfig().version,
                  QStringLiteral("Vadoduzi para ópera e teatro: editar e apresentar."));
    });
    a.define(QStringLiteral("checkUpdates"), QStringLiteral("Verificar atualizações…"), {}, [this] {
        if (m_updates)
            m_updates->check();
    });
    a.define(QStringLiteral("log"), QStringLiteral("Registo (painel à direita)"), QStringLiteral("CmdOrCtrl+Alt+Shift+L"),
             [this] { m_services.logPanel.toggleLog(); }, true);
}

void EditorEdition::syncServiceChecks()
{
    ThemeService &theme = m_services.theme;
    syncThemeChecks(*m_actions, theme);
    m_actions->setChecked(QStringLiteral("accentOmbrel"), theme.accent() == Accent::Ombrel);
    m_actions->setChecked(QStringLiteral("accentCarmen"), theme.accent() == Accent::Carmen);
    m_actions->setChecked(QStringLiteral("log"), m_services.logPanel.logOpen());
}

void EditorEdition::closePanelOrTab()
{
    QWidget *focus = QApplication::focusWidget();
    LogPanel &log = m_services.logPanel;
    if (focus && log.isVisible() && log.isAncestorOf(focus)) {
        log.toggleLog(false);
        m_panelClosed.start();
        return;
    }
    if (m_panes->closeFocusedPane()) {
        m_panelClosed.start();
        return;
    }
    // A second press meant for the panel that just closed must not close the script.
    if (m_panelClosed.isValid() && m_panelClosed.elapsed() < panelCloseGuardMs)
        return;
    m_session->closeTab(m_ws->activeIndex());
}

void EditorEdition::bindTabKeys()
{
    // Ctrl+1…8 the tab at that place, Ctrl+9 the last; not while a dialog is open.
    for (int n = 1; n <= 9; ++n) {
        auto *key = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key(Qt::Key_0 + n)), &m_window);
        connect(key, &QShortcut::activated, this, [this, n] {
            if (m_services.dialogs.anyOpen())
                return;
            QList<int> shown;
            for (int i = 0; i < m_ws->count(); ++i)
                if (!m_ws->tab(i).welcome)
                    shown << i;
            if (shown.isEmpty())
                return;
            const int at = n == 9 ? int(shown.size()) - 1 : n - 1;
            if (at < shown.size())
                m_ws->switchTo(shown[at]);
        });
    }
}

void EditorEdition::buildMenus()
{
    const QList<MenuSpec> menus = {
        {QStringLiteral("Ficheiro"),
         {QStringLiteral("new"), QStringLiteral("newTab"), QStringLiteral("open"), QStringLiteral("presentFile"),
          QStringLiteral("-"), QStringLiteral("importPptx"), QStringLiteral("comparePptx"), QStringLiteral("importTranslation"), QStringLiteral("-"),
          QStringLiteral("save"), QStringLiteral("saveAs"), QStringLiteral("export"),
          QStringLiteral("exportSubtitles"), QStringLiteral("header"),
          QStringLiteral("markVersion"), QStringLiteral("-"), QStringLiteral("print"), QStringLiteral("-"),
          QStringLiteral("closeTab"), QStringLiteral("-"), QStringLiteral("settings"), QStringLiteral("-"),
          QStringLiteral("quit")}},
        {QStringLiteral("Editar"),
         {QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("-"), QStringLiteral("@cut"), QStringLiteral("@copy"),
          QStringLiteral("@paste"), QStringLiteral("@selectAll"), QStringLiteral("-"), QStringLiteral("find"),
          QStringLiteral("goto")}},
        {QStringLiteral("Legenda"),
         {QStringLiteral("split"), QStringLiteral("tira"), QStringLiteral("hide"), QStringLiteral("note"), QStringLiteral("-"),
          QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("join"), QStringLiteral("-"),
          QStringLiteral("moveUp"), QStringLiteral("moveDown"), QStringLiteral("deleteLine"), QStringLiteral("-"),
          QStringLiteral("editNumber"), QStringLiteral("markScore"), QStringLiteral("rescore"), QStringLiteral("nextWarn"),
          QStringLiteral("prevWarn"), QStringLiteral("-"), QStringLiteral("translationDone")}},
        {QStringLiteral("Ver"),
         {QStringLiteral("paneLeft"), QStringLiteral("paneRight"), QStringLiteral("nextTab"), QStringLiteral("prevTab"),
          QStringLiteral("-"), QStringLiteral("preview"), QStringLiteral("resetPanes"), QStringLiteral("versions"),
          QStringLiteral("withNotes"), QStringLiteral(">Línguas"), QStringLiteral("spelling"),
          QStringLiteral("warnings"), QStringLiteral("marks"), QStringLiteral("seq"), QStringLiteral("-"), QStringLiteral(">Tema"),
          QStringLiteral(">Cor de destaque")},
         {{QStringLiteral("Tema"), {QStringLiteral("themeAuto"), QStringLiteral("themeLight"), QStringLiteral("themeDark")}},
          {QStringLiteral("Cor de destaque"), {QStringLiteral("accentOmbrel"), QStringLiteral("accentCarmen")}},
          {QStringLiteral("Línguas"), {}}}},
        {QStringLiteral("Projeção"),
         {QStringLiteral("present"), QStringLiteral("presentHere"), QStringLiteral("projTestMode"), QStringLiteral("-"),
          QStringLiteral("projDebug"), QStringLiteral("projTest"), QStringLiteral("projArea"),
          QStringLiteral(">Perfil da projeção"), QStringLiteral("-"), QStringLiteral("projSwap"),
          QStringLiteral(">Projetar em"), QStringLiteral("projScreen"), QStringLiteral("-"), QStringLiteral("projNetQr"), QStringLiteral("projNetQrStage"), QStringLiteral("projNetCodes"),
          QStringLiteral("-"), QStringLiteral("projFollow"), QStringLiteral("projTakeOver")},
         {{QStringLiteral("Projetar em"), {}}, {QStringLiteral("Perfil da projeção"), {}}}},
        {QStringLiteral("Ajuda"),
         {QStringLiteral("help"), QStringLiteral("changelog2"), QStringLiteral("checkUpdates"), QStringLiteral("-"),
          QStringLiteral("log"), QStringLiteral("-"), QStringLiteral("about")}},
    };
    auto system = [this](const QString &id) -> QAction * {
        auto *action = new QAction(this);
        if (id == QLatin1String("@cut")) {
            action->setText(QStringLiteral("Cortar"));
            connect(action, &QAction::triggered, m_view, &QPlainTextEdit::cut);
        } else if (id == QLatin1String("@copy")) {
            action->setText(QStringLiteral("Copiar"));
            connect(action, &QAction::triggered, this, [this] {
                if (!m_panes->copyFromPreview())
                    m_view->copy();
            });
        } else if (id == QLatin1String("@paste")) {
            action->setText(QStringLiteral("Colar"));
            connect(action, &QAction::triggered, m_view, &QPlainTextEdit::paste);
        } else {
            action->setText(QStringLiteral("Selecionar tudo"));
            connect(action, &QAction::triggered, m_view, &QPlainTextEdit::selectAll);
        }
        return action;
    };
    QMenuBar *bar = m_actions->buildMenuBar(menus, system, &m_window);
    if (auto *column = qobject_cast<QVBoxLayout *>(m_window.layout()))
        column->setMenuBar(bar);
    // On macOS these move to the application menu by their role; elsewhere
    // the roles change nothing.
    const std::pair<const char *, QAction::MenuRole> roles[] = {
        {"about", QAction::AboutRole}, {"settings", QAction::PreferencesRole}, {"quit", QAction::QuitRole},
        {"checkUpdates", QAction::ApplicationSpecificRole}};
    for (const auto &[id, role] : roles)
        if (QAction *a = m_actions->action(QString::fromLatin1(id)))
            a->setMenuRole(role);
#ifdef Q_OS_MACOS
    if (QAction *quit = m_actions->action(QStringLiteral("quit")))
        quit->setText(QStringLiteral("Sair do Ombrel Vadoduzi"));
    QMenu *windowMenu = bar->addMenu(QStringLiteral("Janela"));
    windowMenu->addAction(QStringLiteral("Minimizar"), QKeySequence(QStringLiteral("Ctrl+M")), &m_window,
                          &QWidget::showMinimized);
    windowMenu->addAction(QStringLiteral("Zoom"), &m_window, [this] {
        m_window.isMaximized() ? m_window.showNormal() : m_window.showMaximized();
    });
    windowMenu->addSeparator();
    windowMenu->addAction(QStringLiteral("Trazer tudo para a frente"), &m_window, [this] { m_window.raise(); });
#endif
    for (QMenu *menu : bar->findChildren<QMenu *>())
        if (menu->title() == QLatin1String("Projetar em"))
            m_screens->setTargetsMenu(menu);
        else if (menu->title() == QStringLiteral("Perfil da projeção"))
            m_profileConfig->setMenu(menu);
        else if (menu->title() == QStringLiteral("Línguas"))
            m_languages->setMenu(menu);
    // The check items follow the state however it changed (menu, dialog, status bar counter).
    syncServiceChecks();
    connect(&m_services.theme, &ThemeService::themeChosen, this, &EditorEdition::syncServiceChecks);
    connect(&m_services.theme, &ThemeService::accentChosen, this, &EditorEdition::syncServiceChecks);
    connect(&m_services.logPanel, &LogPanel::openChanged, this, &EditorEdition::syncServiceChecks);
}

} // namespace ombrel::app
