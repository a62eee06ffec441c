/*
 * Turns Qt's screens into Monitor records and finds the one that doesn't hold the main window.
 * Each call reads the screens afresh, and screenOf() leads from a record back to a live screen.
 */
#include "presentation/window/Monitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ombrel::presentation {

bool sameMonitor(const Monitor &a, const Monitor &b)
{
    return a.name == b.name && a.geometry.topLeft() == b.geometry.topLeft();
}

bool sameMonitor(const std::optional<Monitor> &a, const std::optional<Monitor> &b)
{
    // Two missing monitors don't count as the same. Dereferencing picks the other overload, so
    // this doesn't recurse.
    return a && b && sameMonitor(*a, *b);
}

QString monitorLabel(const Monitor &monitor)
{
    const QString name = monitor.name.isEmpty() ? QStringLiteral("Ecrã") : monitor.name;
    return QStringLiteral("%1 (%2×%3)").arg(name).arg(monitor.geometry.width()).arg(monitor.geometry.height());
}

QString outputName(const Monitor &monitor)
{
    return monitor.name.isEmpty() ? QStringLiteral("segundo ecrã") : monitor.name;
}

std::optional<Monitor> otherMonitor(const std::vector<Monitor> &all, const std::optional<Monitor> &mainMonitor)
{
    if (all.size() < 2)
        return std::nullopt;
    // With the main monitor unknown, the first one is returned.
    for (const Monitor &m : all)
        if (!mainMonitor || !sameMonitor(m, *mainMonitor))
            return m;
    return std::nullopt;
}

Monitor monitorFromScreen(const QScreen &screen)
{
    // Qt keeps a screen's origin in device pixels and scales only its size.
    const QRect g = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    // At ratio 1.5, a logical 1280×720 becomes 1920×1080.
    return {screen.name(), QRect(g.topLeft(), (QSizeF(g.size()) * ratio).toSize()), ratio};
}

std::vector<Monitor> monitors()
{
    std::vector<Monitor> all;
    for (const QScreen *screen : QGuiApplication::screens())
        all.push_back(monitorFromScreen(*screen));
    return all;
}

std::optional<Monitor> monitorOf(const QWidget *widget)
{
    if (!widget)
        return std::nullopt;
    const QWidget *window = widget->window();
    // screenAt() gives null when the frame's centre lies outside the screens, for instance with a
    // window dragged mostly off the edge; the window's own screen then decides.
    QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return std::nullopt;
    return monitorFromScreen(*screen);
}

std::optional<Monitor> otherMonitor(const QWidget *mainWindow)
{
    return otherMonitor(monitors(), monitorOf(mainWindow));
}

QScreen *screenOf(const Monitor &monitor)
{
    // Size and scale aren't compared, so an older record still finds its screen after a resolution
    // change. Qt owns the returned screen.
    for (QScreen *screen : QGuiApplication::screens())
        if (sameMonitor(monitorFromScreen(*screen), monitor))
            return screen;
    return nullptr;
}

} // namespace ombrel::presentation
