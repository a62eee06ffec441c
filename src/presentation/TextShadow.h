#pragma once
#include <QImage>
#include <QPointF>
#include <QColor>
#include <QPainterPath>

class QPainter;

namespace ombrel::presentation {

// Draws `path` blurred (a Gaussian whose spread is half of `blur`, as a text
// shadow's blur radius is meant) in `colour`, moved by `offset`. All lengths
// in the painter's coordinates.
// The blurred picture drawBlurredPath draws, to keep and draw again: `at` is
// where its corner goes in the painter's device, without its transform.
struct BlurredShadow {
    QImage image;
    QPointF at;
};
BlurredShadow blurredPath(const QPainter &painter, const QPainterPath &path, const QPointF &offset, double blur,
                          const QColor &colour);
void drawShadow(QPainter &painter, const BlurredShadow &shadow);

void drawBlurredPath(QPainter &painter, const QPainterPath &path, const QPointF &offset,
                     double blur, const QColor &colour);

} // namespace ombrel::presentation
