#pragma once
// The console's output while a projection window is open on another display.
#include "presentation/window/Monitor.h"
#include "presentation/show/ProjectionOutput.h"
#include "script/Result.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

namespace ombrel::app {
class EventLog;
}

namespace ombrel::presentation {

class ProjectionCover;
class ProjectionWindow;

class WindowOutput : public QObject, public ProjectionOutput {
    Q_OBJECT
public:
    ~WindowOutput() override;

    // Replaces the projection window on `monitor` (and any left without an
    // output) by a new one covering it; windows on other displays stay. The log
    // (may be null) gets the opening, the closing and the window's own
    // failures, channel "screen". The cover must outlive the call only.
    static Result<std::unique_ptr<WindowOutput>> open(const Monitor &monitor, app::EventLog *log,
                                                      ProjectionCover &cover);
    // With the cover of the system the program runs on.
    static Result<std::unique_ptr<WindowOutput>> open(const Monitor &monitor, app::EventLog *log);

    QString name() const override { return outputName(m_monitor); }
    void send(const ProjectionMessage &message) override;
    void close() override;

    const Monitor &monitor() const { return m_monitor; }
    bool isClosed() const { return m_closed; }
    // The window while open (nullptr once closed or destroyed elsewhere).
    ProjectionWindow *window() const { return m_window; }

private:
    WindowOutput(const Monitor &monitor, app::EventLog *log);
    void deliver();

    Monitor m_monitor;
    app::EventLog *m_log;
    QPointer<ProjectionWindow> m_window;
    std::optional<ProjectionMessage> m_last;
    bool m_closed = false;
};

} // namespace ombrel::presentation
