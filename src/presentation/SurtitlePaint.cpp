/*
 * Places laid out rows in the picture as glyph outlines and fills them. Row rectangles come first;
 * the joined path and the glyph-by-glyph outlines both take their baselines from these with the
 * same arithmetic, so the two agree. SurtitleOutlines keeps its own placed copies, so the rows
 * need not outlive it. Its fill goes down bands of rows and, within each, across groups of glyphs.
 */
#include "presentation/SurtitlePaint.h"

#include <QBrush>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace ombrel::presentation {

QList<QRectF> surtitleRowRects(const std::vector<RowLayout> &rows, const RowsPlacement &at)
{
    QList<QRectF> rects;
    rects.reserve(qsizetype(rows.size()));
    double top = at.top;
    for (const RowLayout &row : rows) {
        // Row widths are in letter units: 2.5 at a letter size of 40 gives 100 pixels, starting 50
        // left of centreX.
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

// The rectangles are worked out for all rows even when a few are wanted, so a part lands where the
// whole would put it. A `to` past the end is cut to the row count; a `from` at or past it gives an
// empty path.
QPainterPath surtitlePath(const std::vector<RowLayout> &rows, const SurtitleLetter &letter, const RowsPlacement &at,
                          std::size_t from, std::size_t to)
{
    QPainterPath text;
    if (rows.empty() || at.letterPx <= 0)
        return text;
    const double ascent = RowLayout::ascent(letter);
    const double descent = RowLayout::descent(letter);
    // In letter units, from the row's top. Pitch 60 at letter size 50 is 1.2; with ascent 0.9 and
    // descent 0.2 the leading is 0.1, half of it goes above, and the baseline lies at 0.95, or
    // 47.5 pixels down. A pitch tighter than the letters makes the leading negative and moves them
    // up.
    const double baseline = (at.pitchPx / at.letterPx - ascent - descent) / 2 + ascent;
    const QList<QRectF> rects = surtitleRowRects(rows, at);
    for (size_t i = from; i < std::min(to, rows.size()); ++i) {
        QTransform t;
        // Qt applies the later call first: an outline is scaled to pixels, then moved. Swapped,
        // the offset would be scaled too.
        t.translate(rects[qsizetype(i)].left(), rects[qsizetype(i)].top() + baseline * at.letterPx);
        t.scale(at.letterPx, at.letterPx);
        text.addPath(t.map(rows[i].outline()));
    }
    return text;
}

SurtitleOutlines::SurtitleOutlines(const std::vector<RowLayout> &rows, const SurtitleLetter &letter,
                                   const RowsPlacement &at)
{
    if (rows.empty() || at.letterPx <= 0)
        return;
    // Placed as surtitlePath places them, element for element.
    const double ascent = RowLayout::ascent(letter);
    const double descent = RowLayout::descent(letter);
    const double baseline = (at.pitchPx / at.letterPx - ascent - descent) / 2 + ascent;
    const QList<QRectF> rects = surtitleRowRects(rows, at);
    double left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTransform t;
        t.translate(rects[qsizetype(i)].left(), rects[qsizetype(i)].top() + baseline * at.letterPx);
        t.scale(at.letterPx, at.letterPx);
        std::vector<Glyph> row;
        for (const QPainterPath &glyph : rows[i].glyphs()) {
            // A space has no outline; its empty rectangle would distort the bounds.
            if (glyph.isEmpty())
                continue;
            Glyph placed{t.map(glyph), {}};
            placed.bounds = placed.path.boundingRect();
            // The first glyph kept starts the bounds; starting from zero would stretch them to the
            // origin.
            if (m_rows.empty() && row.empty())
                left = placed.bounds.left(), top = placed.bounds.top(), right = placed.bounds.right(),
                bottom = placed.bounds.bottom();
            left = std::min(left, placed.bounds.left());
            top = std::min(top, placed.bounds.top());
            right = std::max(right, placed.bounds.right());
            bottom = std::max(bottom, placed.bounds.bottom());
            row.push_back(std::move(placed));
        }
        // fill() takes front() of each row, so an empty one must not be stored.
        if (!row.empty())
            m_rows.push_back(std::move(row));
    }
    if (!m_rows.empty())
        m_bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPainterPath SurtitleOutlines::joined() const
{
    QPainterPath path;
    for (const std::vector<Glyph> &row : m_rows)
        for (const Glyph &glyph : row)
            path.addPath(glyph.path);
    return path;
}

void SurtitleOutlines::fill(QPainter &p, const QBrush &brush, const QRectF &shown) const
{
    if (m_rows.empty())
        return;
    const QTransform &device = p.deviceTransform();
    // Under rotation or shear, separate columns and lines in the painter's coordinates are no
    // longer separate in pixels, so the whole path is filled at once.
    if (device.type() > QTransform::TxScale) {
        p.fillPath(joined(), brush);
        return;
    }
    // The pixels a glyph can touch, with one more all round: two groups
    // whose spans do not meet leave a column or a row between them that
    // neither touches, so no pixel is covered by both.
    struct Span {
        int from, to;   // [from, to) in device pixels
    };
    auto columns = [&device](const QRectF &r) {
        // A glyph from 10.3 to 14.6 on the device gets the span [9, 16).
        const QRectF d = device.mapRect(r);
        return Span{int(std::floor(d.left())) - 1, int(std::ceil(d.right())) + 1};
    };
    auto lines = [&device](const QRectF &r) {
        const QRectF d = device.mapRect(r);
        return Span{int(std::floor(d.top())) - 1, int(std::ceil(d.bottom())) + 1};
    };
    // Rows whose pixel lines meet (a descender over the next row's accent) are filled as one band.
    std::size_t first = 0;
    while (first < m_rows.size()) {
        Span band{0, 0};
        std::size_t last = first;
        for (; last < m_rows.size(); ++last) {
            QRectF rowBounds = m_rows[last].front().bounds;
            for (const Glyph &g : m_rows[last])
                rowBounds |= g.bounds;
            const Span l = lines(rowBounds);
            if (last > first && l.from >= band.to)
                break;
            band = last == first ? l : Span{std::min(band.from, l.from), std::max(band.to, l.to)};
        }
        std::vector<std::pair<Span, const Glyph *>> glyphs;
        for (std::size_t r = first; r < last; ++r)
            for (const Glyph &g : m_rows[r])
                if (shown.isEmpty() || shown.intersects(g.bounds))
                    glyphs.emplace_back(columns(g.bounds), &g);
        // A band can mix glyphs of several rows. Sorted by left edge, a glyph need only be
        // compared with the end of the current group.
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const auto &a, const auto &b) { return a.first.from < b.first.from; });
        QPainterPath group;
        int groupStart = 0, groupEnd = 0;
        for (const auto &[span, glyph] : glyphs) {
            // After a group [100, 140), a glyph from 140 starts a new one. A group from 100 takes
            // glyphs ending up to 612; one ending at 613 is cut off. A single glyph wider than the
            // limit is still filled whole.
            if (!group.isEmpty() && (span.from >= groupEnd || span.to - groupStart > widestGroup)) {
                p.fillPath(group, brush);
                group = QPainterPath();
            }
            if (group.isEmpty())
                groupStart = span.from, groupEnd = span.to;
            // A later glyph may end before an earlier one, so the end only grows.
            groupEnd = std::max(groupEnd, span.to);
            group.addPath(glyph->path);
        }
        if (!group.isEmpty())
            p.fillPath(group, brush);
        first = last;
    }
}

} // namespace ombrel::presentation
