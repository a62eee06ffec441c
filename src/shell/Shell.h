#pragma once
#include "script/Result.h"
#include "shell/AppConfig.h"
#include "shell/CommandTable.h"
#include "shell/Edition.h"
#include "shell/EventBus.h"
#include "shell/FileHandover.h"
#include "shell/PendingFiles.h"

#include <QPointer>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace ombrel::shell {

class MainWindow;
class RunEvents;
class SingleInstance;
class Watchdog;
struct Native;

// The native shell of one process: services, pending files, commands, the
// main window and the rules by which the process ends.
class Shell {
public:
    using UiStart = std::function<void(Native &)>;

    Shell(AppConfig config, QStringList arguments);
    ~Shell();

    // True when another process of this edition and data folder took the
    // arguments; this one should end at once.
    bool handOverToRunningInstance();

    // The start-up step, once the event loop can run. On failure nothing is
    // created and the error text says why.
    Status start(const UiStart &startUi);

    Edition edition() const { return m_edition; }
    MainWindow *mainWindow() const;
    PendingFiles &pending() { return m_pending; }
    EventBus &events() { return m_events; }
    CommandTable &commands() { return m_commands; }
    FileHandover &handover() { return m_handover; }
    const QString &dataDir() const { return m_dataDir; }

    // A second start's arguments, as received by the running process.
    void receiveSecondStart(const QStringList &arguments, const QString &workingDir);

    std::chrono::milliseconds watchdogDelay{3000};

private:
    void addCommands();
    void removeOldExecutable();

    AppConfig m_config;
    QStringList m_arguments;
    Edition m_edition;
    QString m_dataDir;
    PendingFiles m_pending;
    EventBus m_events;
    CommandTable m_commands;
    FileHandover m_handover{m_pending, m_events};
    std::unique_ptr<RunEvents> m_runEvents;
    std::unique_ptr<SingleInstance> m_single;
    QPointer<MainWindow> m_main;
    std::unique_ptr<Native> m_native;
    std::unique_ptr<Watchdog> m_watchdog;
};

// The whole native start of an edition executable: returns the exit code.
// `early` runs as soon as the application is known to start here (not handed
// over to a running one): work that can go on beside the start, on threads of
// its own. What it returns is called before the application ends, whatever
// way it ends, to settle that work while Qt is still there.
using EarlyStart = std::function<std::function<void()>()>;
int run(int argc, char **argv, const AppConfig &config, const Shell::UiStart &startUi,
        const EarlyStart &early = {});

// Ends the program and starts the executable again (after an update has
// replaced it), with the same arguments, once this one has let go of its
// single-instance place.
void restartAfterQuit();

} // namespace ombrel::shell
