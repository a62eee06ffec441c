#pragma once
// A display as the projection code sees it. Geometry is in physical pixels of
// the virtual desktop, so records from different moments compare even when a
// display's scale changes in between.
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QScreen;
class QWidget;

namespace ombrel::presentation {

struct Monitor {
    QString name;        // may be empty
    QRect geometry;      // physical pixels
    double scale = 1;    // device pixels per logical pixel

    bool operator==(const Monitor &) const = default;
};

// Same name and same top-left corner: a display that was re-plugged or changed
// resolution still counts as the same one.
bool sameMonitor(const Monitor &a, const Monitor &b);
bool sameMonitor(const std::optional<Monitor> &a, const std::optional<Monitor> &b);

// "{name} ({width}×{height})", "Ecrã" standing for a missing name.
QString monitorLabel(const Monitor &monitor);
// The name an output carries: the monitor's, or "segundo ecrã".
QString outputName(const Monitor &monitor);

// The first monitor, in the system's order, that is not the main window's;
// none with fewer than two monitors.
std::optional<Monitor> otherMonitor(const std::vector<Monitor> &all, const std::optional<Monitor> &mainMonitor);

Monitor monitorFromScreen(const QScreen &screen);
// Every connected monitor, in the system's order.
std::vector<Monitor> monitors();
// The monitor holding the widget's window (by the centre of its frame).
std::optional<Monitor> monitorOf(const QWidget *widget);
std::optional<Monitor> otherMonitor(const QWidget *mainWindow);
// The connected screen that is that monitor, or nullptr.
QScreen *screenOf(const Monitor &monitor);

} // namespace ombrel::presentation
