/*
 * Paints and hit-tests the strips beside the text by walking blocks down from the view's first
 * visible one, with the same line rectangles for painting, clicks and tooltips. Markers come from
 * the line data of a block and are drawn by the function set for their margin. Mouse moves keep
 * the hovered line, which painters are told about, and a repaint is asked for only when it
 * changes.
 */
#include "editor/text/MarginArea.h"

#include "editor/text/EditorView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <numeric>

namespace ombrel::editor {

MarginArea::MarginArea(EditorView &view) : QWidget(&view), m_view(view)
{
    // Without tracking, moves arrive only while a button is held and hovering would go unnoticed.
    setMouseTracking(true);
}

void MarginArea::setWidths(const std::array<int, marginCount> &widths)
{
    m_widths = widths;
    update();
}

int MarginArea::totalWidth() const
{
    return std::accumulate(m_widths.begin(), m_widths.end(), 0);
}

void MarginArea::setPainter(int margin, MarginPainter painter)
{
    m_painters[std::size_t(margin)] = std::move(painter);
    update();
}

// The margin must be within 0 and marginCount - 1. Widths beginning 10, 20, 5 put margin 2 at x
// 30, 5 wide.
QRect MarginArea::marginRect(int margin) const
{
    int x = 0;
    for (int i = 0; i < margin; ++i)
        x += m_widths[std::size_t(i)];
    return QRect(x, 0, m_widths[std::size_t(margin)], height());
}

void MarginArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_view.palette().base());
    for (QTextBlock block = m_view.firstVisible(); block.isValid(); block = block.next()) {
        const QRectF rect = m_view.lineRect(block);
        // Blocks come in order from top to bottom, so the first one below the widget ends the
        // walk.
        if (rect.top() > height())
            break;
        if (!block.isVisible())
            continue;
        const LineData *data = LineData::peek(block);
        if (!data)
            continue;
        const QTextLayout *layout = block.layout();
        // A wrapped line has several visual rows and its marker takes only the first: three rows
        // of 16 give a marker 16 high, not 48. A block not laid out yet uses its whole rectangle.
        const qreal rowHeight = layout && layout->lineCount() > 0 ? layout->lineAt(0).height() : rect.height();
        for (int m = 0; m < marginCount; ++m) {
            const MarginMarker &marker = data->markers[std::size_t(m)];
            if (!marker.present() || !m_painters[std::size_t(m)])
                continue;
            const QRect column = marginRect(m);
            MarginPaint where;
            where.rect = QRect(column.left(), int(rect.top()), column.width(), int(rowHeight));
            where.line = block.blockNumber();
            where.hovered = where.line == m_hoverLine;
            // Pen, brush or clip changed by one marker's painter must not leak into the next.
            painter.save();
            m_painters[std::size_t(m)](painter, marker, where);
            painter.restore();
        }
    }
}

// Gives -1 for both outside the margins, and -1 with a real margin below the last line, so callers
// test the line first. A margin of width 0 contains no point and is never hit. All rows of a
// wrapped line count, not only the one with the marker.
std::pair<int, int> MarginArea::hit(QPoint point) const
{
    int margin = -1;
    for (int m = 0; m < marginCount; ++m)
        if (marginRect(m).contains(point))
            margin = m;
    if (margin < 0)
        return {-1, -1};
    for (QTextBlock block = m_view.firstVisible(); block.isValid(); block = block.next()) {
        const QRectF rect = m_view.lineRect(block);
        if (rect.top() > point.y())
            break;
        if (block.isVisible() && point.y() < rect.bottom())
            return {block.blockNumber(), margin};
    }
    return {-1, margin};
}

void MarginArea::mousePressEvent(QMouseEvent *event)
{
    const auto [line, margin] = hit(event->position().toPoint());
    if (line >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT m_view.gutterClick(line, margin);
}

void MarginArea::mouseReleaseEvent(QMouseEvent *event)
{
    // An ignored release would travel on to the parent widget.
    event->accept();
}

void MarginArea::mouseMoveEvent(QMouseEvent *event)
{
    const int line = hit(event->position().toPoint()).first;
    if (line != m_hoverLine) {
        m_hoverLine = line;
        update();
    }
}

void MarginArea::leaveEvent(QEvent *)
{
    if (m_hoverLine >= 0) {
        m_hoverLine = -1;
        update();
    }
}

HoverTip MarginArea::tipAt(QPoint pos) const
{
    const auto [line, margin] = hit(pos);
    if (line < 0 || !m_view.editorDocument())
        return {};
    const QTextBlock block = m_view.editorDocument()->block(line);
    const LineData *data = LineData::peek(block);
    if (!data)
        return {};
    const MarginMarker &marker = data->markers[std::size_t(margin)];
    const QRectF rect = m_view.lineRect(block);
    const QTextLayout *layout = block.layout();
    const qreal rowHeight = layout && layout->lineCount() > 0 ? layout->lineAt(0).height() : rect.height();
    const QRect column = marginRect(margin);
    // The rectangle is that of the first row, even when the point lies on a lower row of a wrapped
    // line.
    return {marker.tooltip, marker.error, QRect(column.left(), int(rect.top()), column.width(), int(rowHeight))};
}

} // namespace ombrel::editor
