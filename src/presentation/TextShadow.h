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

// Text and its shadow from one rasterisation of `path`: the shadow is the
// text's coverage moved by `offset` (to the nearest device pixel) and
// blurred. Drawn shadow first, then text.
struct TextPictures {
    BlurredShadow shadow;
    BlurredShadow text;
};
TextPictures textPictures(const QPainter &painter, const QPainterPath &path, const QPointF &offset, double blur,
                          const QColor &shadowColour, const QColor &textColour);

void drawBlurredPath(QPainter &painter, const QPainterPath &path, const QPointF &offset,
                     double blur, const QColor &colour);

} // namespace ombrel::presentation
