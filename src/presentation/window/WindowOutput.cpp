/*
 * Opens a full-screen window on one display, feeds it messages and takes it down again. `open`
 * builds the window, wires its view's signals to the output, places it on the screen and covers
 * it; when it fails, the caller gets no output. Messages go through `send`, which keeps the last
 * one so that it can be delivered again when the view reports it is ready. After `close`, which
 * the destructor also runs, messages are still kept but no longer delivered.
 */
#include "presentation/window/WindowOutput.h"

#include "presentation/window/ProjectionCover.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "services/log/EventLog.h"

#include <QScreen>
#include <nlohmann/json.hpp>
#include <QWindow>

namespace ombrel::presentation {

WindowOutput::WindowOutput(const Monitor &monitor, app::EventLog *log) : m_monitor(monitor), m_log(log) {}

WindowOutput::~WindowOutput()
{
    close();
}

Result<std::unique_ptr<WindowOutput>> WindowOutput::open(const Monitor &monitor, app::EventLog *log)
{
    return open(monitor, log, *platformCover());
}

Result<std::unique_ptr<WindowOutput>> WindowOutput::open(const Monitor &monitor, app::EventLog *log,
                                                         ProjectionCover &cover)
{
    // One window per display: the one there before goes, the others stay.
    const QString display = QStringLiteral("%1@%2,%3").arg(monitor.name).arg(monitor.geometry.x()).arg(monitor.geometry.y());
    // Runs before the screen is looked up, so it has taken effect even when the open then fails
    // for want of a screen.
    ProjectionWindow::makeRoom(display);
    QScreen *screen = screenOf(monitor);
    if (!screen)
        return fail(QStringLiteral("o ecrã %1 não está ligado").arg(outputName(monitor)));

    std::unique_ptr<WindowOutput> output(new WindowOutput(monitor, log));
    auto *window = new ProjectionWindow;
    window->setDisplay(display);
    output->m_window = window;
    // A raw pointer is enough: moving the unique_ptr leaves the object where it is, and as context
    // of both connections it ends them when destroyed.
    WindowOutput *self = output.get();
    // Whatever was sent before the view was shown is sent again.
    connect(&window->view(), &ProjectionView::ready, self, [self] {
        if (self->m_last)
            self->deliver();
    });
    connect(&window->view(), &ProjectionView::logged, self,
            [self](const QString &level, const QString &message, const QString &detail) {
                if (!self->m_log)
                    return;
                Json entry = Json::object();
                entry["k"] = level.toStdString();
                entry["m"] = message.toStdString();
                entry["d"] = detail.toStdString();
                self->m_log->relay(QStringLiteral("Projeção"), entry);
            });

    window->winId(); // a window handle to place on its screen before showing
    // windowHandle() is null until the native window exists, hence winId() first.
    window->windowHandle()->setScreen(screen);
    window->setGeometry(screen->geometry());
    window->show();
    if (const auto error = cover.cover(*window); error && cover.mustSucceed()) {
        // Marked closed first, so the destructor's close() returns at once: no closing line is
        // logged and the window is not deleted twice.
        output->m_closed = true;
        delete window;
        return fail(*error);
    }

    if (log)
        log->logger(app::LogChannel::Screen)
            .info(QStringLiteral("Projeção aberta em %1 (%2×%3)")
                      .arg(output->name())
                      .arg(monitor.geometry.width())
                      .arg(monitor.geometry.height()));
    return output;
}

void WindowOutput::send(const ProjectionMessage &message)
{
    m_last = message;
    if (!m_closed)
        deliver();
}

void WindowOutput::deliver()
{
    if (m_window && m_last) {
        // Works on a copy, so the kept message stays as it was sent and only the delivered one
        // carries this output's name.
        ProjectionMessage message = *m_last;
        message.name = name();
        m_window->view().apply(message);
    }
}

void WindowOutput::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Cut before the delete, so nothing the view emits while it is torn down reaches this object.
    if (m_window)
        disconnect(&m_window->view(), nullptr, this, nullptr);
    if (m_log)
        m_log->logger(app::LogChannel::Screen).info(QStringLiteral("Projeção em %1 fechada").arg(name()));
    // The QPointer turns null here, or already is if the window was destroyed elsewhere, and then
    // the delete does nothing.
    delete m_window;
}

} // namespace ombrel::presentation
