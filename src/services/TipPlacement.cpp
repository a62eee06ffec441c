/*
 * Computes the tooltip's place from rectangles alone, first across, then down, then the arrow from
 * the final x.
 */
#include "services/TipPlacement.h"

#include <algorithm>

namespace ombrel::app {

TipPlace placeTip(const QRect &control, const QSize &tip, const QRect &window, int margin)
{
    TipPlace place;
    const int centre = control.left() + control.width() / 2;
    int x = centre - tip.width() / 2;
    x = std::min(x, window.right() + 1 - margin - tip.width());
    // The left edge is applied last, so it wins when the tooltip is too wide for both margins.
    x = std::max(x, window.left() + margin);
    int y = control.top() - margin - tip.height();
    if (y < window.top() + margin) {
        y = control.bottom() + 1 + margin;
        place.below = true;
    }
    place.topLeft = QPoint(x, y);
    // The arrow stays clear of the rounded corners.
    const int inset = std::min(10, tip.width() / 2);
    place.arrowX = std::clamp(centre - x, inset, tip.width() - inset);
    return place;
}

} // namespace ombrel::app
