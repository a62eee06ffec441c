#pragma once
// The surtitle area edited as a text box: dragged and resized on the live
// preview, centred, or typed in as margins. Pure functions over Area, so
// every limit can be checked without a window.
#include "presentation/ProfileLimits.h"
#include "presentation/ProjectionState.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace ombrel::presentation {

// Where the pointer took the area: a side or corner resizes, inside moves.
enum class Grip { Move, N, S, E, W, NE, NW, SE, SW };

// The area after a drag of (dx, dy) percent of the preview from `start`;
// nothing when the result is outside the limits and the drag is not applied.
std::optional<Area> dragArea(const Area &start, Grip grip, double dx, double dy);

// The grip under `point` for an area drawn as `rect`: corners and sides
// within `reach` pixels of the edge, inside moves; nothing outside.
std::optional<Grip> gripAt(const QRectF &rect, const QPointF &point, double reach);

// Both margins of one direction set to their mean, to hundredths.
Area centredHorizontally(Area area);
Area centredVertically(Area area);

// A typed margin: clamped to [0, max]; `current` when it is not a number.
double readMargin(const QString &typed, double current, double max);
// A typed letter size in percent, as the factor `s`: clamped to 30–250 %,
// 100 % when it is not a number.
double readSize(const QString &typed);

// Hundredths, with two decimals when the hundredths digit is not zero and
// one otherwise: "58.05", "1.5", "0.0".
QString marginText(double margin);
// The whole percentage of the size factor.
int sizePercent(double s);

// Whether the test grid was on when configuration mode opened, so that
// closing restores it.
class GridMemory {
public:
    // True when the grid must be switched on now.
    bool opening(bool gridOn)
    {
        m_wasOn = gridOn;
        return !gridOn;
    }
    // True when the grid must be switched off now.
    bool closing(bool gridOn) const { return !m_wasOn && gridOn; }

private:
    bool m_wasOn = false;
};

} // namespace ombrel::presentation
