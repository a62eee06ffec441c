#include "presentation/window/ProjectionView.h"

#include "services/log/FailureWording.h"

#include <QPainter>
#include <QRegion>
#include <QTimer>

namespace ombrel::presentation {

ProjectionView::ProjectionView(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::BlankCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QRectF ProjectionView::boxRect() const
{
    return fitBox(QRectF(rect()));
}

void ProjectionView::apply(const ProjectionMessage &message)
{
    try {
        m_box.setLetter(message.letter);
        m_box.setState(message.state);
        m_background = message.state.look.bg;
        if (message.black)
            m_box.setText(std::nullopt);
        else
            m_box.setText(message.text);
        m_hasPicture = true;
        markOverflow();
    } catch (const std::exception &e) {
        report(QStringLiteral("Erro de programa"), e);
    }
    update();
}

void ProjectionView::markOverflow()
{
    if (m_hasPicture && !rect().isEmpty())
        m_box.markOverflow(boxRect());
}

void ProjectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_hasPicture) {
        painter.fillRect(rect(), m_background);
        return;
    }
    // The box paints its own ground; only the bands beside it are filled here.
    const QRegion bands = QRegion(rect()).subtracted(QRegion(boxRect().toAlignedRect()));
    for (const QRect &band : bands)
        painter.fillRect(band, m_background);
    try {
        m_box.paint(painter, boxRect());
    } catch (const std::exception &e) {
        report(QStringLiteral("Erro de programa"), e);
    }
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
