#include "presentation/SurtitlePaint.h"

#include <QTransform>
#include <algorithm>

namespace ombrel::presentation {

QList<QRectF> surtitleRowRects(const std::vector<RowLayout> &rows, const RowsPlacement &at)
{
    QList<QRectF> rects;
    rects.reserve(qsizetype(rows.size()));
    double top = at.top;
    for (const RowLayout &row : rows) {
        const double w = row.width() * at.letterPx;
        rects.append(QRectF(at.centreX - w / 2, top, w, at.pitchPx));
        top += at.pitchPx;
    }
    return rects;
}

QPainterPath surtitlePath(const std::vector<RowLayout> &rows, const SurtitleLetter &letter, const RowsPlacement &at)
{
    return surtitlePath(rows, letter, at, 0, rows.size());
}

QPainterPath surtitlePath(const std::vector<RowLayout> &rows, const SurtitleLetter &letter, const RowsPlacement &at,
                          std::size_t from, std::size_t to)
{
    QPainterPath text;
    if (rows.empty() || at.letterPx <= 0)
        return text;
    const double ascent = RowLayout::ascent(letter);
    const double descent = RowLayout::descent(letter);
    const double baseline = (at.pitchPx / at.letterPx - ascent - descent) / 2 + ascent;
    const QList<QRectF> rects = surtitleRowRects(rows, at);
    for (size_t i = from; i < std::min(to, rows.size()); ++i) {
        QTransform t;
        t.translate(rects[qsizetype(i)].left(), rects[qsizetype(i)].top() + baseline * at.letterPx);
        t.scale(at.letterPx, at.letterPx);
        text.addPath(t.map(rows[i].outline()));
    }
    return text;
}

} // namespace ombrel::presentation
