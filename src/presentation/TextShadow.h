#pragma once
#include <QImage>
#include <QPointF>
#include <QColor>
#include <QPainterPath>

class QPainter;

namespace ombrel::presentation {

// A picture to keep and draw again: `at` is where its corner goes in the
// painter's device, without its transform.
struct BlurredShadow {
    QImage image;
    QPointF at;
};
void drawShadow(QPainter &painter, const BlurredShadow &shadow);

// Text and its shadow from one rasterisation of `path`: the shadow is the
// text's coverage moved by `offset` (to the nearest device pixel) and
// blurred (a Gaussian whose spread is half of `blur`, as a text shadow's
// blur radius is meant). Drawn shadow first, then text.
struct TextPictures {
    BlurredShadow shadow;
    BlurredShadow text;
};
TextPictures textPictures(const QPainter &painter, const QPainterPath &path, const QPointF &offset, double blur,
                          const QColor &shadowColour, const QColor &textColour);

} // namespace ombrel::presentation
