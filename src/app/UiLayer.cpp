#include "app/UiLayer.h"
#include "services/widgets/Regions.h"

#include "app/MeasureAhead.h"
#include "app/files/FileSession.h"
#include "remote/control/RemoteSettings.h"
#include "app/help/Changelog.h"
#include "app/help/HelpDialogs.h"
#include "app/updates/LaunchScreen.h"
#include "services/update/Updater.h"
#include "shell/InstallKind.h"
#include "shell/Shell.h"
#include "shell/StartTimes.h"

#include "services/SettingsStore.h"
#include "services/StatusMessage.h"
#include "services/ValueStore.h"
#include "services/log/DiagnosticCapture.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/theme/CarriedImages.h"
#include "services/theme/FontLoader.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/FocusAccess.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/Services.h"
#include "services/widgets/StatusBar.h"
#include "services/widgets/ThemeService.h"
#include "services/widgets/Tooltips.h"
#include "app/AppProfiles.h"
#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "app/UiStart.h"
#include "app/WindowPlaceKeeper.h"
#include "app/duvarivozeza/Duvarivozeza.h"
#include "app/files/WelcomeScreen.h"
#include "shell/CommandTable.h"
#include "shell/MainWindow.h"
#include "presentation/ProfileMigration.h"
#include "presentation/Profiles.h"
#include "shell/Native.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

// The configured update server and key; a test server or a company's own
// mirror may stand in through the environment.
UpdateSource updateSourceOf(const shell::AppConfig &config)
{
    UpdateSource source;
    // The configured value is used only while the variable is unset. An empty endpoint makes
    // startUi() skip the launch screen.
    source.endpoint = QUrl(qEnvironmentVariable("OMBREL_UPDATER_URL", config.updaterEndpoint));
    source.publicKey = qEnvironmentVariable("OMBREL_UPDATER_PUBKEY", config.updaterPublicKey);
    source.version = config.version;
    source.executable = QCoreApplication::applicationFilePath();
    return source;
}

} // namespace

UiLayer::UiLayer(shell::Native &native)
    : QObject(&native.mainWindow), m_native(native), m_fonts(FontLoader::takeEarly()),
      m_store(std::make_unique<SettingsStore>(native.dataDir))
{
    // Until an editor replaces this handler, received paths are only written to the log. The
    // edition without an editor keeps it.
    m_openPaths = [](const QStringList &paths) {
        for (const QString &p : paths)
            qInfo("Ficheiro recebido do sistema: %s", qUtf8Printable(p));
    };
}

namespace {

// The platform word of the log's opening entry and report header.
QString platformWord()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Mac");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}

} // namespace

UiLayer::~UiLayer()
{
    // The listeners hold a plain pointer to this layer, so they are removed before anything they
    // use is torn down.
    for (auto id : m_listeners)
        m_native.events.unlisten(id);
    // The editor goes first, while its views in the workspace still exist
    // (the window deletes its children in the order they were made).
    delete m_editor;
    m_editor = nullptr;
    delete m_duvarivozeza;
    m_duvarivozeza = nullptr;
    // Finished after both editions are gone, because they work with the log through the services
    // and may still write to it while closing.
    if (m_log)
        m_log->finish();
    // The log is a child of this layer and is deleted only after this body has run, so the capture
    // built over it goes while the log still exists.
    m_capture.reset();
}

void UiLayer::start(const std::function<void()> &beforeShow)
{
    // Before any widget is asked for its accessible interface.
    installFocusAccess();
    startLog();
    shell::startMark("log");
    startSettings();
    shell::startMark("settings");
    buildFrame();
    shell::startMark("frame");
    startLogPanel();
    installRegionKeys();
    shell::startMark("log panel");
    // From here on text is measured in the editor's carried letter; the
    // other carried letters are still being registered.
    const auto fontFailed = [log = QPointer<EventLog>(m_log)](const QString &address) {
        if (log)
            log->resourceFailed(address);
    };
    m_fonts->waitFirst(fontFailed);
    shell::startMark("editor fonts waited for");
    m_profiles = startProfiles(*m_settings, *m_status, *m_dialogs, this);
    // Surtitles in a carried letter, the projection edition's windows and a
    // show started at once draw in the others before the first picture.
    const bool present = remote::parseRemoteFlags(QCoreApplication::arguments()).flags.present;
    if (m_native.edition != shell::Edition::Vadoduzi || m_profiles->letter().key != QLatin1String("arial") || present)
        m_fonts->wait(fontFailed);
    shell::startMark("fonts waited for");
    // Whatever comes later may use any of them (a letter chosen, a show).
    m_native.mainWindow.afterFirstFrame([this, fontFailed] { m_fonts->wait(fontFailed); });
    m_tooltips = new Tooltips(m_native.mainWindow, this);
    m_services = std::make_unique<Services>(Services{*m_log, *m_settings, *m_status, *m_dialogs, *m_theme,
                                                     *m_tooltips, *m_logPanel, *m_statusBar});
    shell::startMark("profiles");

    if (m_native.edition == shell::Edition::Vadoduzi) {
        measureScriptsAhead(m_native.filesAtStart, *m_profiles);
        shell::startMark("scripts measured ahead");
        const bool opening = !m_native.filesAtStart.isEmpty() && !present;
        m_editor = new EditorEdition(*m_services, *m_profiles, *m_store, *m_workspace, m_native.mainWindow, opening);
        shell::startMark("editor");
        m_editor->setUpdates(updateSourceOf(m_native.config));
        m_openPaths = [this](const QStringList &paths) { m_editor->openPaths(paths); };
        m_editor->presenting().setPowerReader([commands = &m_native.commands] {
            Reply<std::optional<Power>> power;
            commands->call(QStringLiteral("power_check"), Json::object(), [power](shell::CommandTable::Answer answer) {
                const Json *record = std::get_if<Json>(&answer);
                power.resolve(record ? std::optional<Power>(powerFromJson(*record)) : std::nullopt);
            });
            return power;
        });
        m_native.mainWindow.setCloseRequestHandler([this] {
            return m_editor->closeRequest([window = &m_native.mainWindow] { window->closeNow(); });
        });
        // Written only when it changed: every write waits for the disk.
        const std::string version = m_native.config.version.toStdString();
        if (m_store->get("lastVersion", nullptr) != Json(version))
            m_store->set("lastVersion", version);
        consumeHandedOverFiles();
        shell::startMark("store written");
    } else {
        m_duvarivozeza = new Duvarivozeza(*m_services, *m_profiles, *m_store, m_native.mainWindow);
        m_duvarivozeza->setUpdates(updateSourceOf(m_native.config));
    }
    showPortableMode();
    if (m_editor) {
        m_editor->offerDrafts();
        // Whether drafts can be kept is found by writing to the store, a
        // wait for the disk: after the first picture.
        m_native.mainWindow.afterFirstFrame([editor = QPointer<EditorEdition>(m_editor)] {
            if (editor)
                editor->session().checkDraftsKept();
        });
        // --present FILE: straight into its presentation, for a show
        // computer started unattended.
        if (!m_native.filesAtStart.isEmpty() && present) {
            m_editor->presenting().setUnattended(true);
            m_editor->session().presentPath(m_native.filesAtStart.front());
        }
        else if (!m_native.filesAtStart.isEmpty())
            m_editor->openAtStart(m_native.filesAtStart);
        shell::startMark("drafts offered, files opened");
    }
    if (beforeShow)
        beforeShow();
    shell::startMark("launch screen");
    restoreAndShow();
    shell::startMark("shown");
    if (m_duvarivozeza)
        m_duvarivozeza->start();
    openAtStartForChecks();
}

void UiLayer::startLog()
{
    // One wrapper over the store, shared by the log and the settings. Both keep using it, so it is
    // made first.
    m_values = std::make_unique<SettingsStoreValues>(*m_store);
    m_log = new EventLog(*m_values, {}, this);
    m_capture = std::make_unique<DiagnosticCapture>(*m_log);
    m_log->start(m_native.config.productName, m_native.config.version, platformWord());
}

void UiLayer::startSettings()
{
    // Before anything is drawn: the record, the carried fonts, the theme.
    presentation::registerProfileMigration();
    // The registered steps are collected here, which is why the registration has to come before
    // this line.
    m_settings = new Settings(*m_values, registeredProfileSteps(), this);
    m_status = new StatusMessage(std::chrono::milliseconds(3500), this);
    // Only the log hears of a missing picture: the first frame need not wait.
    QStringList icons;
    for (const QString &file : m_native.config.icons)
        icons << QLatin1String(":/") + file;
    icons << QStringLiteral(":/ui/check.png");
    // The log is held by a guarded pointer because the layer may be gone by the time the check
    // reports.
    m_native.mainWindow.afterFirstFrame([icons, log = QPointer<EventLog>(m_log)] {
        checkCarriedImages(icons, [log](const QString &address) {
            if (log)
                log->resourceFailed(address);
        });
    });
    m_theme = new ThemeService(*m_settings, m_status, this);
}

void UiLayer::buildFrame()
{
    auto &window = m_native.mainWindow;
    // Tab goes to the next control the user sees. Qt's own order also stops
    // on a container that forwards its focus (the workspace, the editor's
    // panel, to the script's text, which keeps Tab), so controls after it
    // could never be reached.
    window.setFocusWalk([&window](bool next) { return focusNextWithin(&window, next); });
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);

    m_workspace = new QWidget(&window);
    m_workspace->setFocusPolicy(Qt::StrongFocus);
    m_workspace->setObjectName(QStringLiteral("workspace"));
    m_workspace->setAttribute(Qt::WA_StyledBackground);
    auto *inside = new QVBoxLayout(m_workspace);
    if (m_native.edition != shell::Edition::Vadoduzi) {
        auto *placeholder = new QLabel(window.windowTitle(), m_workspace);
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setProperty("muted", true);
        inside->addWidget(placeholder);
    }
    row->addWidget(m_workspace, 1);

    m_dialogs = new Dialogs(window, this);
    m_statusBar = new StatusBar(*m_status, *m_log, &window);
    m_statusBar->setApplication(m_native.config.productName, m_native.config.version);
    column->addWidget(m_statusBar);
}

void UiLayer::startLogPanel()
{
    auto &window = m_native.mainWindow;
    const QString header = logReportHeader(m_native.config.productName, m_native.config.version, platformWord());
    m_logPanel = new LogPanel(*m_log, *m_settings, *m_dialogs, *m_status, header, &window);
    // These casts are unchecked and rely on the layout made by buildFrame(). The divider goes in
    // before the panel, so it lies between the workspace and the panel.
    auto *row = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(window.layout())->itemAt(0)->layout());
    row->addWidget(m_logPanel->divider());
    row->addWidget(m_logPanel);
    connect(m_statusBar, &StatusBar::logCounterClicked, m_logPanel, [this] { m_logPanel->toggleLog(true); });
    connect(m_logPanel, &LogPanel::openChanged, this, [this](bool open) {
        // Closed: the workspace (the editor) takes the focus back unless something else has it.
        QWidget *focus = QApplication::focusWidget();
        if (!open && (!focus || !focus->isVisible() || m_logPanel->isAncestorOf(focus)))
            m_workspace->setFocus();
    });
    // The returned id is kept so that the destructor can remove this listener, whose callback uses
    // the layer directly.
    m_listeners.push_back(m_native.events.listen(shell::MainWindow::label(), QStringLiteral("proj-log"),
                                                 [this](const Json &entry) {
        m_log->relay(QStringLiteral("Projeção"), entry, LogChannel::Screen);
    }));
}

// Opens the log panel or the clear-log question at start, so that their look
// can be checked on a screenshot: OMBREL_OPEN_LOG=1, OMBREL_OPEN_DIALOG=clear-log.
void UiLayer::openAtStartForChecks()
{
    if (qEnvironmentVariableIntValue("OMBREL_OPEN_LOG") == 1)
        m_logPanel->toggleLog(true);
    // The zero timer puts the question off until the event loop runs, so start() can return first.
    // With the panel as its context, the call is dropped if the panel is deleted before then.
    if (qgetenv("OMBREL_OPEN_DIALOG") == "clear-log")
        QTimer::singleShot(0, m_logPanel, &LogPanel::askClear);
}

// Listening comes before the first take. In the opposite order, a file queued between the two
// steps would wait until some later event. The event's content is ignored, since it only says that
// the queue should be read.
void UiLayer::consumeHandedOverFiles()
{
    m_listeners.push_back(m_native.events.listen(shell::MainWindow::label(), QStringLiteral("open-files"),
                                                 [this](const Json &) { takePendingFiles(); }));
    // Files queued before we listened (command line, a request at launch).
    takePendingFiles();
}

void UiLayer::takePendingFiles()
{
    // The answer comes on a later turn, possibly after the window closed.
    m_native.commands.call(QStringLiteral("take_pending_files"), Json::object(),
                           [self = QPointer<UiLayer>(this)](shell::CommandTable::Answer answer) {
        const Json *list = std::get_if<Json>(&answer);
        // An error, an answer of another shape and an empty list all end here quietly.
        if (!self || !list || !list->is_array() || list->empty())
            return;
        QStringList paths;
        // Entries that are not strings are skipped and the rest kept: ["a", 3, "b"] opens "a" and
        // "b".
        for (const Json &p : *list)
            if (p.is_string())
                paths << QString::fromStdString(p.get<std::string>());
        if (!paths.isEmpty() && self->m_openPaths)
            self->m_openPaths(paths);
    });
}

void UiLayer::showPortableMode()
{
    m_native.commands.call(QStringLiteral("portable_data_dir"), Json::object(),
                           [self = QPointer<UiLayer>(this)](shell::CommandTable::Answer answer) {
        // A failing command counts as "not portable".
        const Json *dir = std::get_if<Json>(&answer);
        // An empty path also means "not portable", so the mark appears only for a real directory
        // name.
        if (!self || !dir || !dir->is_string() || dir->get<std::string>().empty())
            return;
        self->m_statusBar->setPortable(QString::fromStdString(dir->get<std::string>()));
        // Only the editor edition has a welcome screen to mark.
        if (self->m_editor)
            self->m_editor->welcome().markPortable();
    });
}

void UiLayer::restoreAndShow()
{
    m_place = new WindowPlaceKeeper(m_native.mainWindow, *m_store);
    // Restored before the window is shown, so that it does not appear in one place and jump to
    // another. Recording starts last, which keeps the restoring itself from being recorded as a
    // move by the user.
    m_place->restore();
    m_native.mainWindow.show();
    m_place->startRecording();
}

// Begins loading the fonts before any layer exists; the UiLayer constructor takes over what was
// started. The returned function is for the caller to run when the early loader is to be dropped.
std::function<void()> prepareUi()
{
    FontLoader::startEarly();
    return &FontLoader::dropEarly;
}

void startUi(shell::Native &native)
{
    auto *layer = new UiLayer(native);
    // After an update, what is new since the version last seen here.
    auto news = [layer, &native] {
        if (!layer->editor())
            return;
        // Read before the new value is written. With "1.4.0" stored and "1.5.0" running, "1.5.0"
        // is saved and the entries newer than "1.4.0" are shown. On a first run nothing is stored,
        // so the version is saved but no news appears; going back to an older version also only
        // saves it.
        const Json seen = layer->store().get("news.seen", Json());
        const QString running = native.config.version;
        if (seen != Json(running.toStdString()))
            layer->store().set("news.seen", running.toStdString());
        if (seen.is_string() && versionNewer(running, QString::fromStdString(seen.get<std::string>())))
            showChangelog(layer->services(), newerThan(carriedChangelog(), QString::fromStdString(seen.get<std::string>())),
                          QStringLiteral("Novidades do Ombrel Vadoduzi ") + running);
    };
    // At every start, unless no update server is configured. The screen is
    // in the first frame; the question to the server waits for that frame.
    const UpdateSource source = updateSourceOf(native.config);
    if (source.endpoint.isEmpty()) {
        layer->start();
        news();
        return;
    }
    QPointer<LaunchScreen> screen;
    // Capturing by reference is sound because start() calls this before it returns, while the
    // locals still exist.
    layer->start([&] {
        auto *updater = new Updater(source, layer);
        LaunchScreen::Parts parts{layer->services(), *updater, native.config.productName, QStringLiteral("Linux"),
                                  QLatin1String(":/") + native.config.icons.value(1), shell::restartAfterQuit,
                                  shell::runningFromPackage};
        screen = new LaunchScreen(std::move(parts), layer);
        // The news waits for the launch screen to close, so the two are not shown on top of each
        // other.
        QObject::connect(screen, &LaunchScreen::closed, layer, news);
        screen->open();
    });
    // The pointer is copied after start() has filled it in. It becomes null if the screen is
    // deleted before the first frame, and then no check is made.
    native.mainWindow.afterFirstFrame([screen] {
        if (screen)
            screen->check();
    });
}

} // namespace ombrel::app
