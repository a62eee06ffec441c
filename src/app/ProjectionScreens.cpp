/*
 * Decides which display shows the projection and opens, moves or removes its window. The menu, the
 * two actions and the screen watcher's hooks all end in switchOutput(), which replaces the
 * presentation's output; a null output leaves the picture in the main window. The current display
 * is not stored here but read back from the output through outputMonitor(). After a change
 * rebuildMenu() derives the menu and the enabling of both actions from one snapshot, so that they
 * agree.
 */
#include "app/ProjectionScreens.h"

#include "app/Presenting.h"
#include "editor/actions/ActionTable.h"
#include "presentation/window/ProjectionTargets.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/ScreenWatcher.h"
#include "presentation/window/WindowOutput.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/widgets/Services.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ombrel::app {

using namespace presentation;

ProjectionScreens::ProjectionScreens(Services &services, Presenting &presenting, editor::ActionTable &actions,
                                     QWidget &window)
    : QObject(&window), m_services(services), m_presenting(presenting), m_actions(actions), m_window(window)
{
    // A projection window left by an earlier run of this process goes.
    ProjectionWindow::destroyLeftover();
    // The presentation asks for its first output through this callback, so opening is left until a
    // presentation starts.
    presenting.setOutputOpener([this] { return openAtStart(); });
    ScreenWatcher::Hooks hooks;
    hooks.presenting = [this] { return m_presenting.presenting(); };
    hooks.startingUp = [this] { return m_presenting.starting(); };
    hooks.outputMonitor = [this] { return outputMonitor(); };
    hooks.switchOutput = [this](const std::optional<Monitor> &m) { switchOutput(m); };
    hooks.rebuildMenu = [this] { rebuildMenu(); };
    hooks.status = [this](const QString &text) { m_services.status.show(text); };
    // The logger is copied into the hook. Levels other than Error and Warn are written as
    // information.
    Logger screen = services.log.logger(LogChannel::Screen);
    hooks.log = [screen](LogLevel level, const QString &message, const QString &detail) {
        if (level == LogLevel::Error)
            screen.error(message, detail);
        else if (level == LogLevel::Warn)
            screen.warn(message, detail);
        else
            screen.info(message, detail);
    };
    m_watcher = new ScreenWatcher(&window, std::move(hooks), this);
    m_watcher->start();
    connect(&presenting, &Presenting::started, this, &ProjectionScreens::rebuildMenu);
    connect(&presenting, &Presenting::ended, this, &ProjectionScreens::rebuildMenu);
}

ProjectionScreens::~ProjectionScreens() = default;

void ProjectionScreens::defineActions()
{
    m_actions.define(QStringLiteral("projSwap"), QStringLiteral("Trocar os ecrãs (controlador ⇄ projeção)"), {},
                     [this] { swapScreens(); });
    m_actions.define(QStringLiteral("projScreen"), QStringLiteral("Repor a projeção"), {}, [this] { resetProjection(); });
}

void ProjectionScreens::setTargetsMenu(QMenu *menu)
{
    m_menu = menu;
    rebuildMenu();
}

// The cast gives null both without an output and for an output that is not a window, so either
// case counts as "no display".
std::optional<Monitor> ProjectionScreens::outputMonitor() const
{
    if (auto *out = dynamic_cast<WindowOutput *>(m_presenting.output()))
        return out->monitor();
    return std::nullopt;
}

void ProjectionScreens::rebuildMenu()
{
    const TargetsInput input{m_presenting.presenting(), monitors(), monitorOf(&m_window), outputMonitor()};
    // The menu pointer is null before setTargetsMenu() and again once the menu is deleted. The two
    // actions are updated either way.
    if (m_menu)
        fillTargetsMenu(*m_menu, input, [this](const std::optional<Monitor> &target) { choose(target); });
    m_actions.setAvailable(QStringLiteral("projSwap"), canSwapScreens(input));
    m_actions.setAvailable(QStringLiteral("projScreen"), canResetProjection(input));
}

// Returns null on failure, after telling both the log and the status bar. Callers pass that null
// on as "no output", so a failed opening leaves the picture in the main window.
std::unique_ptr<ProjectionOutput> ProjectionScreens::open(const Monitor &monitor, bool atStart)
{
    auto opened = WindowOutput::open(monitor, &m_services.log);
    if (opened)
        return std::move(opened).value();
    const QString what = atStart ? QStringLiteral("Não foi possível abrir a projeção no segundo ecrã")
                                 : QStringLiteral("Não foi possível abrir a projeção");
    m_services.log.logger(LogChannel::Screen).error(what, opened.error());
    m_services.status.show(what + QStringLiteral(": ") + opened.error());
    return nullptr;
}

std::unique_ptr<ProjectionOutput> ProjectionScreens::openAtStart()
{
    const std::optional<Monitor> other = otherMonitor(&m_window);
    return other ? open(*other, true) : nullptr;
}

void ProjectionScreens::switchOutput(const std::optional<Monitor> &monitor, bool atStart)
{
    if (!m_presenting.presenting())
        return;
    // The old output is taken off before the new one is opened. If the opening then fails, the
    // output stays null instead of going back to the old one.
    m_presenting.setOutput(nullptr);
    m_presenting.setOutput(monitor ? open(*monitor, atStart) : nullptr);
}

void ProjectionScreens::choose(const std::optional<Monitor> &target)
{
    if (!m_presenting.presenting())
        return;
    // Only a target chosen here clears the watcher's memory of a lost display; the watcher's own
    // moves call switchOutput() directly and keep it.
    m_watcher->forgetLost();
    switchOutput(target);
    rebuildMenu();
    // Read back from the presentation instead of taken from `target`, because the opening may have
    // failed and left the picture in this window.
    ProjectionOutput *out = m_presenting.output();
    m_services.status.show(QStringLiteral("Projeção em ") + (out ? out->name() : QStringLiteral("esta janela")));
}

void ProjectionScreens::resetProjection()
{
    if (!m_presenting.presenting())
        return;
    // The display in use comes first, so a reset while projecting on display B opens the window on
    // B again. Only when the picture is in the main window is another display looked for.
    std::optional<Monitor> target = outputMonitor();
    if (!target)
        target = otherMonitor(&m_window);
    if (!target) {
        m_services.status.show(QStringLiteral("Não há outro ecrã: a projeção fica nesta janela"));
        return;
    }
    choose(target);
}

void ProjectionScreens::swapScreens()
{
    if (!m_presenting.presenting())
        return;
    // Both displays must be read before anything moves: the projected one is lost once the output
    // is removed, and the main window's own would be the new display after the move.
    const std::optional<Monitor> projected = outputMonitor();
    if (!projected) {
        m_services.status.show(QStringLiteral("Só há um ecrã: não há nada para trocar"));
        return;
    }
    const std::optional<Monitor> mine = monitorOf(&m_window);
    m_presenting.setOutput(nullptr);
    // The main window goes to the projection's display, at most 95 % by 90 % of it, centred.
    if (QScreen *screen = screenOf(*projected)) {
        const QRect area = screen->geometry();
        QSize size = m_window.frameGeometry().size();
        // On a 1920 by 1080 display the limit is 1824 by 972, so a window of 2000 by 900 becomes
        // 1824 by 900. A window already within the limit keeps its size.
        size = size.boundedTo(QSize(area.width() * 95 / 100, area.height() * 90 / 100));
        if (m_window.windowHandle())
            m_window.windowHandle()->setScreen(screen);
        m_window.resize(size);
        // Half the size is subtracted from the centre to get the top left corner: 912 and 450 for
        // a window of 1824 by 900.
        m_window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        m_window.activateWindow();
    } else {
        m_services.log.logger(LogChannel::Screen).warn(QStringLiteral("Trocar os ecrãs: não foi possível mudar a janela principal"));
    }
    switchOutput(mine);
    rebuildMenu();
    ProjectionOutput *out = m_presenting.output();
    m_services.status.show(QStringLiteral("Ecrãs trocados: projeção em ") + (out ? out->name() : QStringLiteral("esta janela")));
}

} // namespace ombrel::app
