#include "shell/Shell.h"

#include "shell/BusWarmup.h"
#include "shell/DataDir.h"
#include "shell/MainWindow.h"
#include "shell/Native.h"
#include "shell/PowerCommand.h"
#include "shell/QuitSignals.h"
#include "shell/RunEvents.h"
#include "shell/SingleInstance.h"
#include "shell/StartTimes.h"
#include "shell/Watchdog.h"
#include "services/QtTexts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace ombrel::shell {

// The edition and data folder are read from m_config, because `config` has already been moved
// from. m_config must therefore be initialised before them.
Shell::Shell(AppConfig config, QStringList arguments)
    : m_config(std::move(config)),
      m_arguments(std::move(arguments)),
      m_edition(editionFor(m_config.identifier)),
      m_dataDir(shell::dataDir(m_config.executableName))
{
    m_runEvents = std::make_unique<RunEvents>(m_handover);
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(m_runEvents.get());
    addCommands();
}

Shell::~Shell()
{
    // Stopped first, since it was given the window that is deleted below. The window goes while
    // the members still exist, because Native lent it references to them.
    m_watchdog.reset();
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(m_runEvents.get());
    delete m_main.data();
}

MainWindow *Shell::mainWindow() const { return m_main.data(); }

bool Shell::handOverToRunningInstance()
{
    // The key joins identifier and data folder, so two starts with different data folders do not
    // count as the same instance.
    m_single = std::make_unique<SingleInstance>(QString::fromUtf8(m_config.identifier)
                                                + QLatin1Char('|') + m_dataDir);
    if (m_single->handOverOrListen(m_arguments, QDir::currentPath()))
        return true;
    m_single->setHandler([this](const QStringList &args, const QString &cwd) {
        receiveSecondStart(args, cwd);
    });
    return false;
}

void Shell::receiveSecondStart(const QStringList &arguments, const QString &workingDir)
{
    // The second process's relative paths mean its own folder, not ours.
    QStringList resolved = arguments;
    const QDir base(workingDir);
    // Index 0 is the program's own path, which fileArgs() skips too. Started in /tmp/a, b.txt
    // becomes /tmp/a/b.txt.
    for (qsizetype i = 1; i < resolved.size(); ++i) {
        QString &arg = resolved[i];
        if (!arg.isEmpty() && !arg.startsWith(QLatin1Char('-')) && QDir::isRelativePath(arg)
            && !workingDir.isEmpty())
            arg = base.filePath(arg);
    }
    m_handover.queueFiles(fileArgs(resolved));
    if (m_main) {
        // Clears only the minimised bit, so a maximised window comes back maximised. This happens
        // even when the second start named no files.
        m_main->setWindowState(m_main->windowState() & ~Qt::WindowMinimized);
        if (!m_main->isVisible())
            m_main->show();
        m_main->raise();
        m_main->activateWindow();
    }
}

void Shell::addCommands()
{
    // Taking empties the list: a second call with nothing new answers an empty array.
    m_commands.add(QStringLiteral("take_pending_files"), [this](const Json &, CommandTable::Reply reply) {
        Json list = Json::array();
        for (const QString &p : m_pending.take())
            list.push_back(p.toStdString());
        reply(std::move(list));
    });
    m_commands.add(QStringLiteral("portable_data_dir"), [](const Json &, CommandTable::Reply reply) {
        const QString dir = portableDataDir();
        reply(dir.isEmpty() ? Json(nullptr) : Json(dir.toStdString()));
    });
    addPowerCommand(m_commands);
}

void Shell::removeOldExecutable()
{
    const QString exe = QCoreApplication::applicationFilePath();
    if (exe.isEmpty())
        return;
    const QFileInfo info(exe);
    // For app.exe this removes app.old in the same folder. A file that is absent or still in use
    // is left without an error.
    QFile::remove(info.dir().filePath(info.completeBaseName() + QLatin1String(".old")));
}

Status Shell::start(const UiStart &startUi)
{
    QStringList filesAtStart;
    if (m_edition == Edition::Duvarivozeza)
        removeOldExecutable();
    else
        filesAtStart = fileArgs(m_arguments);

    const WindowEntry *entry = m_config.window(MainWindow::label());
    if (!entry)
        return fail(QStringLiteral("falta a janela main em ") + m_config.name);

    auto *window = new MainWindow;
    window->setWindowTitle(entry->title);
    // At 200 % or on a small screen the sizes asked for may not fit: the
    // window never asks for more than the screen has, or its footer is cut.
    QSize room = entry->size;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size();
    window->resize(entry->size.boundedTo(room));
    window->setMinimumSize(entry->minimumSize.boundedTo(room));
    QObject::connect(window, &QObject::destroyed, [] { QCoreApplication::exit(0); });
    // Decoding the icons (every size) is not needed for the first frame.
    window->afterFirstFrame([icons = m_config.icons] {
        QIcon icon;
        for (const QString &file : icons)
            if (file.endsWith(QLatin1String(".png")))
                icon.addFile(QLatin1String(":/") + file);
        QApplication::setWindowIcon(icon);
    });
    m_main = window;
    m_runEvents->setMainWindow(window);

    m_native = std::make_unique<Native>(
        Native{m_config, m_edition, m_dataDir, m_commands, m_events, *window, std::move(filesAtStart)});
    m_watchdog = std::make_unique<Watchdog>(window, watchdogDelay);
    if (startUi)
        startUi(*m_native);
    return Done{};
}

namespace {
bool restartWanted = false;
}

void restartAfterQuit()
{
    restartWanted = true;
    // exit() sends no Quit event, so the main window is not asked whether it may close.
    QCoreApplication::exit(0);
}

int run(int argc, char **argv, const AppConfig &config, const Shell::UiStart &startUi,
        const EarlyStart &early)
{
    startMark("main");
    QApplication app(argc, argv);
    startMark("application");
    const BusWarmup bus;
    // Asked now: once an update has renamed the running file, the system
    // would name the ".old" one.
    const QString exe = QCoreApplication::applicationFilePath();
    QApplication::setApplicationName(config.executableName);
    QApplication::setApplicationVersion(config.version);
    QApplication::setOrganizationName(QStringLiteral("ombrel"));
    // Ties the windows to the installed launcher (icon, name, startup notice).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(config.identifier));
    QApplication::setQuitOnLastWindowClosed(false); // only the main window ends the process
    installQtTexts();
    // What Qt words by locale in its own dialogs (file kinds, dates, numbers)
    // follows the program's language, not the machine's.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));

    auto shell = std::make_unique<Shell>(config, QCoreApplication::arguments());
    if (shell->handOverToRunningInstance())
        return 0;
    startMark("single instance");
    struct Settle {
        std::function<void()> settle;
        ~Settle()
        {
            if (settle)
                settle();
        }
    } settleEarly{early ? early() : std::function<void()>()};
    QuitSignals quitSignals;

    // Started before the event loop, so that nothing waits for a turn of it
    // between the process's start and the window's first frame.
    const Status started = shell->start(startUi);
    startMark("window built");
    if (!started) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(started.error()));
        return 1;
    }
    const int code = app.exec();
    if (restartWanted) {
        const QStringList args = QCoreApplication::arguments().mid(1);
        shell.reset();   // the single-instance place is free for the new process
        QProcess::startDetached(exe, args);
    }
    return code;
}

} // namespace ombrel::shell
