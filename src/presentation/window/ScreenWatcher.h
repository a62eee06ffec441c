#pragma once
// Checks the connected displays every second for the whole life of the main
// window and, during a presentation, closes the projection output of a display
// that went and opens it again when it returns (see WatchState). It knows the
// presentation only through the hooks below.
#include "presentation/window/WatchState.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace ombrel::presentation {

class ScreenWatcher : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> presenting;
        std::function<bool()> startingUp;                     // a presentation is being started
        std::function<std::vector<Monitor>()> outputMonitors;   // the projection outputs' displays
        std::function<void(const Monitor &)> closeOutput;
        std::function<bool(const Monitor &)> openOutput;        // true when its window opened
        std::function<void()> rebuildMenu;
        std::function<void(const QString &)> status;
        std::function<void(app::LogLevel, const QString &message, const QString &detail)> log;
    };

    // Every hook must be set. The main window may go before the watcher.
    ScreenWatcher(QWidget *mainWindow, Hooks hooks, QObject *parent = nullptr);

    void start();
    void stop();
    // One check, as the timer runs it.
    void tick();
    // The operator chose a target: the picture stays where it was put.
    void forgetLost() { m_state.forgetLost(); }
    const WatchState &state() const { return m_state; }

    static constexpr std::chrono::milliseconds period{1000};

private:
    QPointer<QWidget> m_mainWindow;
    Hooks m_hooks;
    WatchState m_state;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace ombrel::presentation
