/*
 * Paints a surtitle box in layers and keeps the costly results, laid-out rows and blurred shadows,
 * while their inputs hold. The setters drop what their change makes stale; rows() and paint()
 * rebuild it on demand, and prepare() builds it early for the next block, which setText() then
 * takes over. Painting, row rectangles and overflow marks share placementFor(), so they agree on
 * letter size and position. Anything new that affects the picture must therefore be dropped in a
 * setter or compared in paint().
 */
#include "presentation/ProjectionBox.h"

#include "presentation/GridPicture.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitlePaint.h"
#include "presentation/TextShadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace ombrel::presentation {

namespace {

// In pixels: with the area's right edge at 1000, a row ending at 1000.4 passes and one ending at
// 1000.6 is marked.
constexpr double overflowTolerance = 0.5;

// Lengths are in em, so the shadow grows with the letter: at 100 px, style 2 lies 6 px right and
// down with a blur of 5 px.
struct ShadowStyle {
    double offset; // em, right and down
    double blur;   // em
    double alpha;
};

// A value other than 1 or 2 means no shadow, and paint() then fills the paths directly without any
// cached picture.
std::optional<ShadowStyle> shadowStyle(int shadow)
{
    switch (shadow) {
    case 1: return ShadowStyle{0.053, 0.1, 0.40};
    case 2: return ShadowStyle{0.06, 0.05, 0.75};
    default: return std::nullopt;
    }
}

} // namespace

ProjectionBox::ProjectionBox() = default;
// Defined here, where RowLayout.h is included, because destroying the row vectors needs the
// complete type.
ProjectionBox::~ProjectionBox() = default;

// The comparisons must run before m_state is replaced. Debug, test, grid and outline are left out
// of them, since the cached pictures hold only text and shadow.
void ProjectionBox::setState(const ProjectionState &state)
{
    const bool secondChanged = state.second != m_state.second;
    if (state.look != m_state.look || state.area != m_state.area || secondChanged) {
        m_shadow.valid = false;
        m_ahead.valid = false;
    }
    // Rows depend on the state only through the second language's italic, so without a second
    // block they can stay.
    if (secondChanged && m_second)
        m_rows.reset();
    m_state = state;
    // Makes paint() work out the overflow marks again instead of using those of the earlier state.
    m_markedBox = QRectF();
}

void ProjectionBox::setLetter(const SurtitleLetter &letter)
{
    if (letter == m_letter)
        return;
    m_letter = letter;
    m_rows.reset();
    m_shadow.valid = false;
    m_ahead.valid = false;
    m_markedBox = QRectF();
}

void ProjectionBox::setText(std::optional<TextBlock> block, std::optional<TextBlock> second)
{
    if (!block)
        second.reset();
    // Decided before block is moved from. Only a block on its own can use the prepared rows,
    // because prepare() lays out no second language.
    const bool ahead = block && !second && prepared(*block);
    m_text = std::move(block);
    m_second = std::move(second);
    m_markedBox = QRectF();
    if (ahead) {
        m_rows = std::move(m_ahead.rows);
        // May be invalid, or made for another box, transform or ratio; paint() checks that and
        // rasterises again if needed. The rows are good in either case.
        m_shadow = m_ahead.shadow;
        // The rows have been moved out, so the prepared block must not be offered again.
        m_ahead.valid = false;
        return;
    }
    m_rows.reset();
    m_shadow.valid = false;
}

void ProjectionBox::prepare(const TextBlock &next, const QRectF &box, const QTransform &transform, qreal ratio)
{
    // Rows do not depend on the box but pictures do, so the same block is prepared again when its
    // pictures were made for another box, transform or ratio.
    if (prepared(next) && (!m_ahead.shadow.valid || (m_ahead.shadow.box == box && m_ahead.shadow.transform == transform
                                                      && m_ahead.shadow.ratio == ratio)))
        return;
    // Stays false until the last line, so an unfinished preparation is never taken over.
    m_ahead.valid = false;
    m_ahead.text = next;
    m_ahead.rows = std::make_unique<std::vector<RowLayout>>();
    for (const Row &row : next)
        m_ahead.rows->emplace_back(row, m_letter);
    m_ahead.shadow.valid = false;
    const auto shadow = shadowStyle(m_state.look.shadow);
    if (shadow && !m_ahead.rows->empty() && !box.isEmpty()) {
        // The same rasterisation paint() would make, on a device of the same
        // ratio under the same transform.
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        probe.setDevicePixelRatio(ratio);
        QPainter painter(&probe);
        painter.setTransform(transform);
        const BoxGeometry g = boxGeometry(box, m_state.area);
        // No fitted rows are passed, as in paint() for a block without a second language; the
        // letter size then matches and the pictures can be reused.
        const QPainterPath text = surtitlePath(*m_ahead.rows, m_letter, placementFor(box, m_ahead.rows->size()));
        QColor colour = m_state.look.fg;
        colour.setAlphaF(float(shadow->alpha));
        const double d = shadow->offset * g.letterPx;
        m_ahead.shadow = {box, transform, ratio,
                          textPictures(painter, text, QPointF(d, d), shadow->blur * g.letterPx, colour, m_state.look.fg),
                          std::nullopt, true};
    }
    m_ahead.valid = true;
}

// Built on first use and kept until a setter resets it. The first language's rows come before the
// second's, and paint() splits them at firstRowCount().
const std::vector<RowLayout> &ProjectionBox::rows() const
{
    if (!m_rows) {
        m_rows = std::make_unique<std::vector<RowLayout>>();
        if (m_text)
            for (const Row &row : *m_text)
                m_rows->emplace_back(row, m_letter);
        if (m_second)
            for (Row row : *m_second) {
                // Works on a copy of the row: the stored block keeps its own runs, so turning
                // italic off later brings the original styles back.
                if (m_state.second.italic)
                    for (Run &run : row)
                        run.italic = true;
                m_rows->emplace_back(row, m_letter);
            }
    }
    return *m_rows;
}

QList<QRectF> ProjectionBox::rowRects(const QRectF &box) const
{
    return surtitleRowRects(rows(), placement(box));
}

RowsPlacement ProjectionBox::placement(const QRectF &box) const
{
    return placementFor(box, rows().size(), m_second ? &rows() : nullptr);
}

// fitted is given only when a second language is present. Without it the letter keeps the
// profile's size, and rows may stick out of the area.
RowsPlacement ProjectionBox::placementFor(const QRectF &box, std::size_t rowCount,
                                          const std::vector<RowLayout> *fitted) const
{
    BoxGeometry g = boxGeometry(box, m_state.area);
    if (fitted && !fitted->empty() && g.letterPx > 0) {
        // Two languages share the area the profile sized for one.
        double widest = 0;
        for (const RowLayout &row : *fitted)
            widest = std::max(widest, row.width() * g.letterPx);
        // The smaller of the two ratios wins, and the letter is never enlarged. In an area of 900
        // by 200, four rows of pitch 60 need 240, so scale is 0.833; a widest row of 1200 would
        // still take 1000, so scale becomes 900 / 1200 = 0.75. Pitch 45 then gives a block 180
        // high.
        double scale = 1;
        if (const double high = g.pitchPx * double(rowCount); high > g.area.height())
            scale = g.area.height() / high;
        if (widest * scale > g.area.width() && widest > 0)
            scale = g.area.width() / widest;
        // An area of negative height or width would otherwise turn the letter size negative.
        scale = std::max(scale, 0.0);
        g.letterPx *= scale;
        g.pitchPx *= scale;
    }
    const double blockHeight = g.pitchPx * double(rowCount);
    // For an area from 800 to 1000 and a block 120 high, the top is 800 by default, 840 centred
    // and 880 at the bottom. A block that is too high sticks out below, on both sides or above
    // respectively.
    double top = g.area.top();
    if (m_state.area.v == Placement::Centre)
        top = g.area.center().y() - blockHeight / 2;
    else if (m_state.area.v == Placement::Bottom)
        top = g.area.bottom() - blockHeight;
    return {g.letterPx, g.pitchPx, g.area.center().x(), top};
}

QList<bool> ProjectionBox::overflowIn(const QRectF &box) const
{
    const QRectF area = boxGeometry(box, m_state.area).area;
    QList<bool> marks;
    for (const QRectF &r : rowRects(box))
        marks.append(r.left() < area.left() - overflowTolerance
                     || r.right() > area.right() + overflowTolerance
                     || r.top() < area.top() - overflowTolerance
                     || r.bottom() > area.bottom() + overflowTolerance);
    return marks;
}

// overflow() returns the marks of the last call here, and the setters do not clear them; call this
// again after a change before reading them.
void ProjectionBox::markOverflow(const QRectF &box)
{
    m_overflow = overflowIn(box);
    m_markedBox = box;
}

// The outline width is meant for a box 1080 high: a width of 4 becomes 2 at a height of 540, and
// never less than 1.
QPen areaOutlinePen(const Outline &outline, double boxHeight)
{
    QPen pen(outline.color, std::max(1.0, outline.width * boxHeight / 1080));
    // Dash patterns count in pen widths. Square caps would lengthen each dash by half a width at
    // both ends and close the gaps of the dotted pattern.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (outline.style == LineStyle::Dashed)
        pen.setDashPattern({3, 3});
    else if (outline.style == LineStyle::Dotted)
        pen.setDashPattern({1, 1});
    return pen;
}

QPen rowOutlinePen(double boxHeight)
{
    // Gives 1.62 at a height of 1080; at 540 the result, 0.81, is raised to 1.
    QPen pen(QColor(0xff, 0x5a, 0x5a), std::max(1.0, 0.0015 * boxHeight));
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({3, 3});
    return pen;
}

void ProjectionBox::paint(QPainter &painter, const QRectF &box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(box, Qt::IntersectClip);
    painter.fillRect(box, m_state.look.bg);

    if (m_state.test && m_state.grid > 0) {
        // A save of its own keeps the grid's opacity from reaching the text. Multiplying respects
        // an opacity the caller has already set.
        painter.save();
        painter.setOpacity(painter.opacity() * m_state.grid);
        gridPicture().paint(painter, box, m_state.look.bg);
        painter.restore();
    }

    const BoxGeometry g = boxGeometry(box, m_state.area);
    const QList<QRectF> rects = rowRects(box);
    // Marks are reused only for the box they were made for, since they depend on its size.
    const QList<bool> marks = m_markedBox == box ? m_overflow : overflowIn(box);

    // Filled before the text, so the tint lies behind the letters; the contours come last, on top.
    if (m_state.debug) {
        for (qsizetype i = 0; i < rects.size(); ++i)
            if (marks.value(i))
                painter.fillRect(rects[i], overflowFill);
    }

    const std::vector<RowLayout> &laid = rows();
    if (!laid.empty()) {
        const RowsPlacement at = placement(box);
        // A second language in a colour of its own is a second path.
        const bool coloured = m_second && !m_state.second.italic && m_second->size() > 0;
        const std::size_t split = coloured ? firstRowCount() : laid.size();
        const QPainterPath text = surtitlePath(laid, m_letter, at, 0, split);
        const QPainterPath other = coloured ? surtitlePath(laid, m_letter, at, split, laid.size()) : QPainterPath();
        const QColor otherColour = m_state.second.colour;
        const auto shadow = shadowStyle(m_state.look.shadow);
        if (!shadow) {
            painter.fillPath(text, m_state.look.fg);
            if (coloured)
                painter.fillPath(other, otherColour);
        } else {
            // Text and shadow come from one rasterisation and stay until the picture changes.
            const double letterPx = at.letterPx > 0 ? at.letterPx : g.letterPx;
            // Uses the letter size after fitting, so a letter shrunk from 100 to 75 px has its
            // offset of 6 px reduced to 4.5.
            const double d = shadow->offset * letterPx;
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            const auto picturesOf = [&](const QPainterPath &path, const QColor &fg) {
                QColor colour = fg;
                colour.setAlphaF(float(shadow->alpha));
                return textPictures(painter, path, QPointF(d, d), shadow->blur * letterPx, colour, fg);
            };
            // Only what the setters cannot know is compared here: where and on what device the
            // painter draws, and whether the pictures include a separate second language.
            if (!m_shadow.valid || m_shadow.box != box || m_shadow.transform != painter.transform()
                || m_shadow.ratio != ratio || bool(m_shadow.second) != coloured) {
                m_shadow = {box, painter.transform(), ratio, picturesOf(text, m_state.look.fg), std::nullopt, true};
                if (coloured)
                    m_shadow.second = picturesOf(other, otherColour);
            }
            // Both shadows go down before either text, so that no shadow falls on the other
            // language's letters. drawShadow() serves for the text pictures too.
            drawShadow(painter, m_shadow.pictures.shadow);
            if (m_shadow.second)
                drawShadow(painter, m_shadow.second->shadow);
            drawShadow(painter, m_shadow.pictures.text);
            if (m_shadow.second)
                drawShadow(painter, m_shadow.second->text);
        }
    }

    if (m_state.debug) {
        const QPen pen = areaOutlinePen(m_state.outline, box.height());
        // The pen is centred on its line, so half its width is added: a 2 px pen gets an inset of
        // 2 and covers 1 to 3 px inside the edge, where an area filling the box is not clipped.
        const double inset = 1 + pen.widthF() / 2;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(g.area.adjusted(inset, inset, -inset, -inset));
        painter.setPen(rowOutlinePen(box.height()));
        for (const QRectF &r : rects)
            painter.drawRect(r);
    }
    painter.restore();
}

void applyProjectionState(ProjectionBox &box, const ProjectionState &state)
{
    box.setState(state);
}

void markOverflow(ProjectionBox &box, const QRectF &boxRect)
{
    box.markOverflow(boxRect);
}

} // namespace ombrel::presentation
