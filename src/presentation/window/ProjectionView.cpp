#include "presentation/window/ProjectionView.h"

#include "services/log/FailureWording.h"

#include <QPainter>
#include <QRegion>
#include <QPaintEvent>
#include <QTimer>

namespace ombrel::presentation {

ProjectionView::ProjectionView(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::BlankCursor);
    // Qt then skips erasing the background, so paintEvent has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QRectF ProjectionView::boxRect() const
{
    return fitBox(QRectF(rect()));
}

namespace {

// The rows' rectangles with room for their shadow and antialiasing.
QRegion rowsRegion(const ProjectionBox &box, const QRectF &boxRect)
{
    // The margin grows with the box: a height of 1000 gives 37 + 2 = 39 pixels on each side.
    const double margin = boxRect.height() * 0.074 * 0.5 + 2;
    QRegion region;
    for (const QRectF &r : box.rowRects(boxRect))
        region += r.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    return region;
}

} // namespace

void ProjectionView::apply(const ProjectionMessage &message)
{
    // A new surtitle under the same look repaints only where the rows were and are.
    const bool onlyText = m_hasPicture && message.letter == m_box.letter() && message.state == m_box.state()
                          && message.state.look.bg == m_background && !message.state.debug && !message.state.test;
    const QRegion before = onlyText ? rowsRegion(m_box, boxRect()) : QRegion();
    try {
        m_box.setLetter(message.letter);
        m_box.setState(message.state);
        m_background = message.state.look.bg;
        if (message.black)
            m_box.setText(std::nullopt);
        else
            m_box.setText(message.text, message.second);
        m_hasPicture = true;
        markOverflow();
    } catch (const std::exception &e) {
        report(QStringLiteral("Erro de programa"), e);
    }
    m_changed = onlyText ? (before + rowsRegion(m_box, boxRect())).intersected(rect()) : QRegion(rect());
    m_next = message.next;
    m_nextPending = bool(m_next);
    update(m_changed);
}

void ProjectionView::prepareNext()
{
    if (!m_nextPending || !m_next || !isVisible())
        return;
    m_nextPending = false;
    try {
        // A widget's painter draws in its own coordinates: no transform.
        m_box.prepare(*m_next, boxRect(), QTransform(), devicePixelRatioF());
    } catch (const std::exception &e) {
        report(QStringLiteral("Erro de programa"), e);
    }
}

void ProjectionView::markOverflow()
{
    // An empty view has no box to measure against; the resize that gives it a size marks the
    // overflow then.
    if (m_hasPicture && !rect().isEmpty())
        m_box.markOverflow(boxRect());
}

void ProjectionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_hasPicture) {
        painter.fillRect(rect(), m_background);
        return;
    }
    // The ground first, under the box too: the box's smoothed edges (and a
    // bottom edge a hair short of the last pixel) blend with what lies under
    // them, and an earlier picture there, such as the test grid's border,
    // would stay as a faint line.
    painter.fillRect(event->rect(), m_background);
    try {
        m_box.paint(painter, boxRect());
    } catch (const std::exception &e) {
        report(QStringLiteral("Erro de programa"), e);
    }
    // The cue after this one is laid out while the operator waits for it,
    // once this picture is on screen.
    if (m_nextPending)
        QTimer::singleShot(0, this, &ProjectionView::prepareNext);
}

void ProjectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    markOverflow();
}

void ProjectionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_announced)
        return;
    m_announced = true;
    // After the show has settled, so the re-sent picture lands in a sized view.
    QTimer::singleShot(0, this, &ProjectionView::ready);
}

void ProjectionView::report(const QString &context, const std::exception &error)
{
    const app::Wording w = app::wordFailure(context, app::ErrorInfo::exception(error));
    if (w.ignored)
        return;
    Q_EMIT logged(app::levelKey(w.level), w.message, w.detail);
}

} // namespace ombrel::presentation
