/*
 * Shows one shared tooltip for a whole window, driven by an event filter on the application. Enter
 * events, and moves over widgets marked tipDynamic, go to pointerOver(), which finds the control
 * that owns the text and starts the delay. Its end calls showNow(), which fills the frame, places
 * it and watches the scroll bars around the control. hide() undoes all of this and forgets the
 * control, so the next pointerOver() starts afresh.
 */
#include "app/widgets/Tooltips.h"

#include "app/KeyNotation.h"
#include "app/TipPlacement.h"
#include "app/widgets/ClearLayout.h"
#include "app/widgets/ThemeService.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ombrel::app {

namespace {

// Height of the arrow and half the width of its base. showNow() adds it to the tip's height, and
// paintEvent() takes it off the body again.
constexpr int arrowSize = 5;

// The tooltip's body with a small arrow towards the control.
class TipFrame : public QFrame {
public:
    using QFrame::QFrame;
    // `below` puts the arrow on the top edge, pointing up at a control above the tip. arrowX is
    // counted from the frame's own left edge.
    bool below = false;
    int arrowX = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor bg = currentPalette()[Token::tipbg];
        // Leaves a strip for the arrow on the side that faces the control. In a frame 30 high
        // above its control the body spans 0 to 25 and the arrow's point is at 30.
        const QRectF body = QRectF(rect()).adjusted(0, below ? arrowSize : 0, 0, below ? 0 : -arrowSize);
        QPainterPath path;
        path.addRoundedRect(body, 6, 6);
        QPolygonF arrow;
        if (below)
            arrow << QPointF(arrowX - arrowSize, body.top()) << QPointF(arrowX, 0) << QPointF(arrowX + arrowSize, body.top());
        else
            arrow << QPointF(arrowX - arrowSize, body.bottom()) << QPointF(arrowX, height())
                  << QPointF(arrowX + arrowSize, body.bottom());
        path.addPolygon(arrow);
        // With the default odd-even rule, any place where arrow and body overlap would be left
        // unpainted.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, bg);
    }
};

QString textOf(const QWidget *w) { return w->toolTip(); }
QString keysOf(const QWidget *w) { return w->property("tipKeys").toString(); }

bool isPointerEnd(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress
           || t == QEvent::Wheel;
}

} // namespace

Tooltips::Tooltips(QWidget &window, QObject *parent) : QObject(parent), m_window(window)
{
    // A child of the window rather than a window of its own: its position is in window coordinates
    // and the window owns it.
    auto *frame = new TipFrame(&window);
    m_tip = frame;
    m_tip->setObjectName(QStringLiteral("tip"));
    // The tip must not catch the pointer, or showing it could take the pointer away from the
    // control underneath.
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tip->setFocusPolicy(Qt::NoFocus);
    m_lines = new QVBoxLayout(m_tip);
    m_lines->setSpacing(2);
    m_tip->hide();
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, &Tooltips::showNow);
    // On the application, so that controls added later are covered without registering them.
    qApp->installEventFilter(this);
}

Tooltips::~Tooltips() = default;

void Tooltips::setKeyHint(QWidget *control, const QString &accelerator)
{
    control->setProperty("tipKeys", displayAccelerator(accelerator));
}

void Tooltips::setKind(QWidget *control, const QString &kind) { control->setProperty("tipKind", kind); }

bool Tooltips::visible() const { return m_tip->isVisible(); }

// Climbs from the widget under the pointer to the nearest one with a text or a key hint, so a
// label inside a button shows the button's tip. The window itself is left out, and null comes back
// when nothing is found.
QWidget *Tooltips::targetOf(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != &m_window; w = w->parentWidget())
        if (!textOf(w).isEmpty() || !keysOf(w).isEmpty())
            return w;
    return nullptr;
}

void Tooltips::hide()
{
    m_delay.stop();
    m_tip->hide();
    m_control = nullptr;
    m_shownText.clear();
    // Connections are made again at each showing; left in place they would pile up and let old
    // scroll areas hide a later tip.
    for (const auto &c : std::as_const(m_scrollWatch))
        disconnect(c);
    m_scrollWatch.clear();
}

void Tooltips::pointerOver(QWidget *widget)
{
    QWidget *target = targetOf(widget);
    // Moving within the same control must not restart the delay or make the tip flicker. A changed
    // text counts as a new target, which is how a tipDynamic widget gets a new tip without being
    // left.
    if (target == m_control && (!target || textOf(target) == m_shownText))
        return;
    hide();
    if (!target)
        return;
    m_control = target;
    m_shownText = textOf(target);
    m_delay.start();
}

void Tooltips::fill(QWidget *control)
{
    clearLayout(*m_lines);
    const QString kind = control->property("tipKind").toString();
    const QString mark = kind.isEmpty() ? QString()
                         : kind == QLatin1String("err") ? QStringLiteral("✖ ")
                                                        : QStringLiteral("⚠ ");
    // Without a text there is still one empty line, so that a control with just a key hint gets a
    // row to put it in.
    QStringList lines = textOf(control).isEmpty() ? QStringList{QString()} : textOf(control).split(QLatin1Char('\n'));
    const QString keys = keysOf(control);
    for (int i = 0; i < lines.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // An empty line in the middle gets a label and keeps its height; an empty last line gets
        // none, leaving the key hint alone there.
        if (!lines[i].isEmpty() || i + 1 < lines.size()) {
            auto *label = new QLabel(mark + lines[i], m_tip);
            label->setTextFormat(Qt::PlainText);
            row->addWidget(label);
        }
        // The key hint goes beside the last line: in a text of two lines it follows the second.
        if (i + 1 == lines.size() && !keys.isEmpty()) {
            auto *key = new QLabel(keys, m_tip);
            key->setObjectName(QStringLiteral("tipKey"));
            key->setTextFormat(Qt::PlainText);
            row->addWidget(key);
        }
        row->addStretch(1);
        m_lines->addLayout(row);
    }
}

void Tooltips::showNow()
{
    QWidget *control = m_control;
    // The control may have been deleted or hidden during the delay; m_control is a QPointer and is
    // null after a deletion.
    if (!control || !control->isVisible())
        return;
    fill(control);
    m_tip->adjustSize();
    QSize size = m_tip->sizeHint();
    size.rheight() += arrowSize;
    const QRect area(control->mapTo(&m_window, QPoint(0, 0)), control->size());
    const TipPlace place = placeTip(area, size, m_window.rect(), margin);
    auto *frame = static_cast<TipFrame *>(m_tip);
    frame->below = place.below;
    frame->arrowX = place.arrowX;
    // The text keeps clear of the arrow's strip: with the tip below the control the top margin is
    // 10 and the bottom one 5, above it the reverse.
    m_lines->setContentsMargins(9, 5 + (place.below ? arrowSize : 0), 9, 5 + (place.below ? 0 : arrowSize));
    m_tip->setGeometry(QRect(place.topLeft, size));
    m_tip->show();
    m_tip->raise(); // above an open dialog's layer too
    // Scrolling at any level would move the control away from its tip, so the scroll areas around
    // it are watched, and the control itself if it is one.
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                m_scrollWatch << connect(bar, &QScrollBar::valueChanged, this, &Tooltips::hide);
        }
}

bool Tooltips::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const bool ours = widget->window() == &m_window;
    if (type == QEvent::ToolTip && ours)
        return true; // the system tooltip never shows
    // Comes before the test for our window, so a press or key in another window of the program
    // ends the tip too.
    if (isPointerEnd(type)) {
        if (m_control || m_tip->isVisible())
            hide();
        return QObject::eventFilter(watched, event);
    }
    if (!ours)
        return QObject::eventFilter(watched, event);
    switch (type) {
    case QEvent::Enter:
        pointerOver(widget);
        break;
    case QEvent::MouseMove:
        if (widget->property("tipDynamic").toBool())
            pointerOver(widget);
        break;
    case QEvent::Leave:
        // Leaving counts only if the cursor is really outside the control's rectangle.
        if (widget == m_control && !widget->rect().contains(widget->mapFromGlobal(QCursor::pos())))
            hide();
        break;
    case QEvent::WindowDeactivate:
        if (widget == &m_window)
            hide();
        break;
    // A control that disappears, as when its dialog closes, would otherwise leave its tip behind.
    case QEvent::Hide:
        if (widget == m_control)
            hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ombrel::app
