/*
 * Draws the surtitle area's outline and handles over the preview and turns mouse drags into new
 * areas. A press stores the grip, the pointer position and the area; each move computes the result
 * afresh from that start through dragArea() and emits areaDragged when the area changes; the
 * release emits dragFinished. Painting and hit testing share areaRect(), so the handles lie where
 * they can be grabbed.
 */
#include "presentation/console/config/AreaHandles.h"

#include "presentation/BoxGeometry.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ombrel::presentation {

namespace {

// Opposite corners share a diagonal and so a cursor. Move leaves the switch for the four-way
// cursor at the end.
Qt::CursorShape cursorFor(Grip grip)
{
    switch (grip) {
    case Grip::N:
    case Grip::S: return Qt::SizeVerCursor;
    case Grip::E:
    case Grip::W: return Qt::SizeHorCursor;
    case Grip::NE:
    case Grip::SW: return Qt::SizeBDiagCursor;
    case Grip::NW:
    case Grip::SE: return Qt::SizeFDiagCursor;
    case Grip::Move: break;
    }
    return Qt::SizeAllCursor;
}

} // namespace

AreaHandles::AreaHandles(QWidget *preview) : QWidget(preview)
{
    setObjectName(QStringLiteral("cAreaHandles"));
    setAccessibleName(QStringLiteral("Área das legendas"));
    setAccessibleDescription(QStringLiteral("Arraste os lados ou os cantos para mudar o tamanho, o meio para mover"));
    setMouseTracking(true);
    setGeometry(preview->rect());
    // Child widgets do not follow their parent's size, so the filter watches the preview for
    // resizes.
    preview->installEventFilter(this);
}

bool AreaHandles::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Lets the preview handle its own events, the resize included.
    return false;
}

void AreaHandles::setArea(const Area &area)
{
    // Emits no signal, so a receiver of areaDragged can pass the area back here without a loop.
    if (area == m_area)
        return;
    m_area = area;
    update();
}

QRectF AreaHandles::boxRect() const
{
    // As the preview draws it: inside its 2-pixel frame.
    return fitBox(QRectF(rect()).adjusted(2, 2, -2, -2));
}

QRectF AreaHandles::areaRect() const
{
    return boxGeometry(boxRect(), m_area).area;
}

void AreaHandles::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF a = areaRect();
    p.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.setBrush(QColor(255, 255, 255, 230));
    // The squares mark the corners and the middles of the sides, but a side can be grabbed along
    // its whole length.
    const double size = 7;
    for (const QPointF &c : {a.topLeft(), a.topRight(), a.bottomLeft(), a.bottomRight(),
                             QPointF(a.center().x(), a.top()), QPointF(a.center().x(), a.bottom()),
                             QPointF(a.left(), a.center().y()), QPointF(a.right(), a.center().y())})
        p.drawRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size));
}

void AreaHandles::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const auto grip = gripAt(areaRect(), event->position(), reach);
    // A press outside the area and its reach starts no drag and gets the default handling.
    if (!grip)
        return QWidget::mousePressEvent(event);
    m_drag = Drag{*grip, event->position(), m_area};
    event->accept();
}

void AreaHandles::mouseMoveEvent(QMouseEvent *event)
{
    // With no drag under way a move just updates the cursor; this needs the mouse tracking set in
    // the constructor.
    if (!m_drag) {
        const auto grip = gripAt(areaRect(), event->position(), reach);
        if (grip)
            setCursor(cursorFor(*grip));
        else
            unsetCursor();
        return;
    }
    const QRectF box = boxRect();
    // Guards the divisions below against a preview too small to hold a box.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // Measured from the press, not from the last move, so the rounding in dragArea() does not add
    // up. In a box 640 pixels wide, 32 pixels are 5 percent.
    const QPointF moved = event->position() - m_drag->from;
    const auto area = dragArea(m_drag->start, m_drag->grip, moved.x() / box.width() * 100,
                               moved.y() / box.height() * 100);
    // Past a limit the last valid area stays. Movements too small to change the rounded margins
    // are not reported either.
    if (!area || *area == m_area)
        return;
    m_area = *area;
    update();
    Q_EMIT areaDragged(m_area);
}

void AreaHandles::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button does not end the drag. A plain click on the area also emits
    // dragFinished, with no areaDragged before it.
    if (m_drag && event->button() == Qt::LeftButton) {
        m_drag.reset();
        Q_EMIT dragFinished();
    }
}

} // namespace ombrel::presentation
