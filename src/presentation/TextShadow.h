#pragma once
#include <QColor>
#include <QPainterPath>

class QPainter;

namespace ombrel::presentation {

// Draws `path` blurred (a Gaussian whose spread is half of `blur`, as a text
// shadow's blur radius is meant) in `colour`, moved by `offset`. All lengths
// in the painter's coordinates.
void drawBlurredPath(QPainter &painter, const QPainterPath &path, const QPointF &offset,
                     double blur, const QColor &colour);

} // namespace ombrel::presentation
