/*
 * Draws one projection box at a width set from outside, inside a coloured frame. A width change
 * fixes the widget's size through sizeHint, and each paint fits the box into what the frame leaves
 * free.
 */
#include "presentation/console/BoxPreview.h"

#include "presentation/BoxGeometry.h"

#include <QPainter>

namespace ombrel::presentation {

BoxPreview::BoxPreview(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BoxPreview::setBoxWidth(int width)
{
    if (width == m_width)
        return;
    m_width = std::max(80, width);
    setFixedSize(sizeHint());
    update();
}

void BoxPreview::setFrameColour(const QColor &colour)
{
    m_frame = colour;
    update();
}

QSize BoxPreview::sizeHint() const
{
    return QSize(m_width + 4, m_width * 9 / 16 + 4);
}

void BoxPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_frame.isValid()) {
        // A 2-pixel pen centred 1 pixel inside the edge fills the outer 2 pixels, exactly the
        // margin kept out of `inner`.
        p.setPen(QPen(m_frame, 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const QRectF at = fitBox(inner);
    m_box.markOverflow(at);
    m_box.paint(p, at);
}

} // namespace ombrel::presentation
