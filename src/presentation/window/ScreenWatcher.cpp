/*
 * Runs a repeating timer whose tick collects the current displays and lets the watch state decide
 * what to do. Decisions come back through a small adapter that forwards each effect to the owner's
 * hooks, so they run synchronously inside the tick.
 */
#include "presentation/window/ScreenWatcher.h"

#include "services/log/FailureWording.h"

#include <QWidget>
#include <exception>

namespace ombrel::presentation {

namespace {

class HookEffects : public WatchEffects {
public:
    explicit HookEffects(const ScreenWatcher::Hooks &hooks) : m_hooks(hooks) {}
    void closeOutput(const Monitor &display) override { m_hooks.closeOutput(display); }
    bool openOutput(const Monitor &display) override { return m_hooks.openOutput(display); }
    void rebuildMenu() override { m_hooks.rebuildMenu(); }
    void status(const QString &text) override { m_hooks.status(text); }
    void log(app::LogLevel level, const QString &message) override { m_hooks.log(level, message, {}); }

private:
    // Held by reference, which is enough because an adapter is created on the stack for one check
    // and the watcher's hooks outlive it.
    const ScreenWatcher::Hooks &m_hooks;
};

} // namespace

ScreenWatcher::ScreenWatcher(QWidget *mainWindow, Hooks hooks, QObject *parent)
    : QObject(parent), m_mainWindow(mainWindow), m_hooks(std::move(hooks))
{
    m_timer.setInterval(period);
    connect(&m_timer, &QTimer::timeout, this, &ScreenWatcher::tick);
}

void ScreenWatcher::start()
{
    m_timer.start();
}

void ScreenWatcher::stop()
{
    m_timer.stop();
}

void ScreenWatcher::tick()
{
    // A switch opens a window and may spin the event loop: never overlap.
    if (m_busy || m_hooks.startingUp())
        return;
    // Stays set while hooks run, so a tick fired from a nested event loop returns at once.
    // Standard exceptions are caught below, so the flag is cleared after them as well.
    m_busy = true;
    try {
        if (!m_hooks.presenting()) {
            // Repeated on each tick outside a presentation, so the next one starts with no lost
            // displays and logs the full list again.
            m_state.reset();
        } else {
            const WatchInput input{monitors(), monitorOf(m_mainWindow), m_hooks.outputMonitors()};
            HookEffects effects(m_hooks);
            m_state.check(input, effects);
        }
    } catch (const std::exception &e) {
        const app::Wording w = app::wordFailure(QStringLiteral("Ver os ecrãs ligados"), app::ErrorInfo::exception(e));
        if (!w.ignored)
            m_hooks.log(w.level, w.message, w.detail);
    }
    m_busy = false;
}

} // namespace ombrel::presentation
