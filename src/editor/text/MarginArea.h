#pragma once
// The margins at the left of the editor: one strip per margin, each showing
// the marker its lines carry and reporting clicks by line and margin.
#include "editor/text/HoverTip.h"
#include "editor/text/LineData.h"

#include <QWidget>
#include <array>
#include <functional>

namespace ombrel::editor {

class EditorView;

struct MarginPaint {
    QRect rect;          // the first visual row of the line, within the margin
    int line = 0;
    bool hovered = false;
};
using MarginPainter = std::function<void(QPainter &, const MarginMarker &, const MarginPaint &)>;

class MarginArea : public QWidget {
    Q_OBJECT
public:
    explicit MarginArea(EditorView &view);

    void setWidths(const std::array<int, marginCount> &widths);
    int totalWidth() const;
    void setPainter(int margin, MarginPainter painter);
    // The tooltip of the marker under a point of the margins.
    HoverTip tipAt(QPoint pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Line and margin at a point, or line -1.
    std::pair<int, int> hit(QPoint point) const;
    QRect marginRect(int margin) const;

    EditorView &m_view;
    std::array<int, marginCount> m_widths{};
    std::array<MarginPainter, marginCount> m_painters;
    int m_hoverLine = -1;
};

} // namespace ombrel::editor
