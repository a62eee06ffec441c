/*
 * Derives a box's text area and letter sizes from its margins, and fits a box into a given space.
 */
#include "presentation/BoxGeometry.h"

#include <algorithm>

namespace ombrel::presentation {

BoxGeometry boxGeometry(const QRectF &box, const Area &area)
{
    BoxGeometry g;
    g.box = box;
    const double w = box.width();
    const double h = box.height();
    // Margins are percentages of the box: at width 1600, l = 10 moves the left edge in by 160.
    const double left = box.left() + w * area.l / 100;
    const double right = box.right() - w * area.r / 100;
    const double top = box.top() + h * area.t / 100;
    const double bottom = box.bottom() - h * area.b / 100;
    g.area = QRectF(QPointF(left, top), QPointF(right, bottom));
    g.letterPx = h * letterShare * area.s;
    g.pitchPx = g.letterPx * linePitch;
    return g;
}

QRectF fitBox(const QRectF &space)
{
    // The tighter direction decides: a space of 1000 by 900 gives min(1000, 1600), so 1000 by
    // 562.5.
    const double w = std::min(space.width(), space.height() * 16 / 9);
    const double h = w * 9 / 16;
    return QRectF(space.center().x() - w / 2, space.center().y() - h / 2, w, h);
}

} // namespace ombrel::presentation
