/*
 * Assembles the technician's tool around an existing window: file access, the action table, the
 * presentation console, projection screens and the configuration commands. The constructor wires
 * them in order of need, with the shared action table first and the menus last, because the menus
 * refer to actions defined by the other parts. After that start opens the console with sample
 * titles, changes reported by the console are stored through ConfigurationFiles, and its close
 * request is turned into a question about leaving. Updates stay inactive until setUpdates is
 * called.
 */
#include "app/duvarivozeza/Duvarivozeza.h"

#include "app/ConfigMode.h"
#include "app/Presenting.h"
#include "app/ProjectionScreens.h"
#include "app/ThemeActions.h"
#include "app/duvarivozeza/ConfigurationFiles.h"
#include "app/duvarivozeza/ConfigurationSection.h"
#include "app/help/HelpDialogs.h"
#include "app/updates/UpdateCommands.h"
#include "editor/actions/ActionTable.h"
#include "files/FS.h"
#include "files/dialogs/NativeFileDialogs.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/window/Monitor.h"
#include "services/update/Updater.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"
#include "shell/AppConfig.h"
#include "shell/InstallKind.h"
#include "shell/Shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

namespace ombrel::app {

using namespace presentation;

namespace {

const QString productName = QStringLiteral("Ombrel Duvarivozeza");

// The flag `second` tells whether the record describes the monitor of the projection output or a
// screen used in its place.
ScreenRecord recordOf(const Monitor &monitor, bool second)
{
    return ScreenRecord{monitor.name, monitor.geometry.width(), monitor.geometry.height(), monitor.scale, second};
}

} // namespace

// The window is the QObject parent and deletes this object, so the references kept here must
// outlive the window's children.
Duvarivozeza::Duvarivozeza(Services &services, Profiles &profiles, SettingsStore &store, QWidget &window)
    : QObject(&window), m_services(services), m_profiles(profiles), m_window(window)
{
    m_fileDialogs = std::make_unique<files::NativeFileDialogs>(&window);
    m_fs = std::make_unique<files::FS>(m_fileDialogs.get());
    m_actions = new editor::ActionTable(this);
    // Presenting and ProjectionScreens both put their actions into the one table, which is why it
    // is created before them.
    m_presenting = new Presenting({services, profiles, nullptr, *m_actions, window, nullptr}, this);
    m_presenting->defineActions();
    m_screens = new ProjectionScreens(services, *m_presenting, *m_actions, window);
    m_screens->defineActions();

    // Handed to ConfigurationFiles as its `done`. Configuration mode and console are looked up at
    // each call and may be absent, since neither exists before the presentation starts.
    const auto redraw = [this] {
        if (ConfigMode *mode = m_presenting->configMode())
            mode->sync();
        if (ConsoleView *console = m_presenting->console()) {
            console->draw(false);
            console->setFocus();
        }
    };
    // Chooses the screen to record in the saved file: the output's monitor while there is an
    // output, else the monitor the tool's window is on, else Qt's primary screen. It is evaluated
    // at save time, so it reflects where the picture is then.
    const auto screen = [this]() -> ScreenRecord {
        if (m_presenting->output())
            if (const auto monitor = m_screens->outputMonitor())
                return recordOf(*monitor, true);
        if (const auto monitor = monitorOf(&m_window))
            return recordOf(*monitor, false);
        const QScreen *primary = QGuiApplication::primaryScreen();
        const double ratio = primary ? primary->devicePixelRatio() : 1;
        const QSize size = primary ? primary->size() : QSize();
        // Qt gives the screen size in device-independent pixels, so it is multiplied by the ratio:
        // 1920 × 1080 at 1.5 is recorded as 2880 × 1620.
        return ScreenRecord{QStringLiteral("este ecrã"), int(std::lround(size.width() * ratio)),
                            int(std::lround(size.height() * ratio)), ratio, false};
    };
    m_files = new ConfigurationFiles(services, profiles, *m_fs, screen, redraw, this);

    Presenting::ConfigOptions options;
    options.makeSection = [this] {
        // Positional: the order must stay open, reset, save as in ConfigurationActions.
        return configurationSection({[this] { m_files->open(); }, [this] { m_files->reset(); },
                                     [this] { m_files->save(); }});
    };
    options.lockBuiltIn = false;
    options.stayOpen = true;
    // The console's wish to close becomes the question about leaving the whole tool.
    options.beforeClose = [this](std::function<void(bool)> answer) { askToQuit(std::move(answer)); };
    // Each reported change is stored at once, which is what lets the quit question promise that
    // the configuration stays on this computer.
    options.changed = [this] { m_files->keepChanges(); };
    m_presenting->setConfigOptions(std::move(options));
    // The console is fetched again at every start and given the reduced form then, rather than
    // once here, where there is none yet.
    connect(m_presenting, &Presenting::started, this, [this] {
        if (ConsoleView *console = m_presenting->console())
            console->setReduced(productName);
    });
    // Last, since the menu lists name actions that must already be in the table.
    buildMenus();
}

// Defined here, where NativeFileDialogs and FS are complete types, as unique_ptr needs for
// deletion. Members are destroyed in reverse order, so m_fs goes before the dialogs it points to.
Duvarivozeza::~Duvarivozeza() = default;

// Defines this tool's own actions, builds the bar from lists of action ids, then attaches what
// needs the finished bar: menu roles, the monitor list and the theme check marks.
void Duvarivozeza::buildMenus()
{
    editor::ActionTable &a = *m_actions;
    a.define(QStringLiteral("projCfgOpen"), QStringLiteral("Abrir configuração…"), QStringLiteral("CmdOrCtrl+O"),
             [this] { m_files->open(); });
    a.define(QStringLiteral("projCfgSave"), QStringLiteral("Gravar configuração…"), QStringLiteral("CmdOrCtrl+S"),
             [this] { m_files->save(); });
    a.define(QStringLiteral("projCfgReset"), QStringLiteral("Repor a Predefinição"), {}, [this] { m_files->reset(); });
    // The platform's quit request, as the shell takes it: the main window closes.
    a.define(QStringLiteral("quit"), QStringLiteral("Sair"), QStringLiteral("CmdOrCtrl+Q"), [] {
        // Posted, not sent: the event is handled after this handler returns, and Qt takes
        // ownership of it.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    // The look of the tool, as in the editor.
    defineThemeActions(a, m_services.theme);
    a.define(QStringLiteral("projCfgUpdates"), QStringLiteral("Verificar atualizações…"), {}, [this] {
        // Null until setUpdates has run; the menu entry then does nothing.
        if (m_updates)
            m_updates->check();
    });
    a.define(QStringLiteral("about"), QStringLiteral("Acerca do Ombrel Duvarivozeza"), {}, [this] {
        showAbout(m_services, QStringLiteral("Ombrel Duvarivozeza"), shell::duvarivozezaConfig().version,
                  QStringLiteral("Configuração da projeção das legendas (para os técnicos das salas)."));
    });
    // In these lists "-" stands for a separator and a leading ">" refers to the submenu of that
    // name in the third member. "Projetar em" starts empty and is filled by ProjectionScreens.
    const QList<editor::MenuSpec> menus{
        {QStringLiteral("Configuração"),
         {QStringLiteral("projCfgOpen"), QStringLiteral("projCfgSave"), QStringLiteral("projCfgReset"), QStringLiteral("-"),
          QStringLiteral("quit")}},
        {QStringLiteral("Projeção"),
         {QStringLiteral("projTestMode"), QStringLiteral("projDebug"), QStringLiteral("projTest"), QStringLiteral("projArea"),
          QStringLiteral("-"), QStringLiteral("projSwap"), QStringLiteral(">Projetar em"), QStringLiteral("projScreen")},
         {{QStringLiteral("Projetar em"), {}}}},
        {QStringLiteral("Ver"),
         {QStringLiteral(">Tema")},
         {{QStringLiteral("Tema"), {QStringLiteral("themeAuto"), QStringLiteral("themeLight"), QStringLiteral("themeDark")}}}},
        {QStringLiteral("Ajuda"), {QStringLiteral("projCfgUpdates"), QStringLiteral("-"), QStringLiteral("about")}},
    };
    QMenuBar *bar = a.buildMenuBar(menus, [](const QString &) -> QAction * { return nullptr; }, &m_window);
    if (auto *column = qobject_cast<QVBoxLayout *>(m_window.layout()))
        column->setMenuBar(bar);
    // On macOS these move to the application menu by their role.
    if (QAction *about = a.action(QStringLiteral("about")))
        about->setMenuRole(QAction::AboutRole);
    if (QAction *quit = a.action(QStringLiteral("quit")))
        quit->setMenuRole(QAction::QuitRole);
#ifdef Q_OS_MACOS
    QMenu *windowMenu = bar->addMenu(QStringLiteral("Janela"));
    // On macOS Qt reads Ctrl in a key sequence as the Command key, so this is Command+M.
    windowMenu->addAction(QStringLiteral("Minimizar"), QKeySequence(QStringLiteral("Ctrl+M")), &m_window,
                          &QWidget::showMinimized);
    windowMenu->addAction(QStringLiteral("Zoom"), &m_window, [this] {
        m_window.isMaximized() ? m_window.showNormal() : m_window.showMaximized();
    });
#endif
    // The submenu is found by its visible title, so the text here and in the menu list above must
    // change together.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        if (menu->title() == QLatin1String("Projetar em"))
            m_screens->setTargetsMenu(menu);
    a.watchKeys();
    auto syncTheme = [this] { syncThemeChecks(*m_actions, m_services.theme); };
    // Run once for the theme in force now; the connection covers later choices.
    syncTheme();
    connect(&m_services.theme, &ThemeService::themeChosen, this, syncTheme);
}

void Duvarivozeza::setUpdates(const UpdateSource &source)
{
    m_updater = new Updater(source, this);
    // Nothing here waits for a save: the configuration is kept as it changes.
    m_updates = new UpdateCommands({m_services, *m_updater, QStringLiteral("Ombrel Duvarivozeza"), {},
                                    shell::restartAfterQuit, shell::runningFromPackage},
                                   this);
}

void Duvarivozeza::start()
{
    // The profile has to exist and be active before the samples are presented under its name.
    m_files->start();
    m_presenting->presentSamples(configurationProfileName, true);
}

void Duvarivozeza::askToQuit(std::function<void(bool)> answer)
{
    // While the question is open a further close request is refused at once, so two questions are
    // never stacked.
    if (m_asking)
        return answer(false);
    m_asking = true;
    ConfirmOptions options;
    options.okText = QStringLiteral("Sair");
    options.cancelText = QStringLiteral("Continuar");
    m_services.dialogs
        .confirm(QStringLiteral("Sair do Ombrel Duvarivozeza?\n\nA configuração fica neste computador: da próxima "
                                "vez, continua daqui. Para a enviar à Ombrel, use antes Gravar configuração…"),
                 options)
        .then(this, [this, answer = std::move(answer)](bool quit) {
            // Cleared before answering and closing, so that a later request can ask again.
            m_asking = false;
            // Configuration mode stays open either way.
            answer(false);
            // Leaving goes through the window's own close, not through the console's answer, so
            // the console is never closed on its own with an empty window left behind.
            if (quit)
                m_window.close();
        });
}

} // namespace ombrel::app
