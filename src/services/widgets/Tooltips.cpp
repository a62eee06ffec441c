/*
 * Shows a single tip frame inside the window, driven by the application's events. The event filter
 * passes pointer positions to pointerOver, which finds the target through targetOf, keeps it in
 * m_control and m_current and starts the delay. When the delay ends, showNow refreshes the
 * content, fills the layout, places the frame and watches the scroll bars. hide() undoes all of
 * this, so it runs before a new target is stored. Tip sources, key hints and kinds are kept on the
 * controls themselves, which is why their setters are static.
 */
#include "services/widgets/Tooltips.h"

#include "services/KeyNotation.h"
#include "services/TipPlacement.h"
#include "services/widgets/ClearLayout.h"
#include "services/widgets/ThemeService.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace ombrel::app {

namespace {

constexpr int arrowSize = 5;

// The tooltip's body with a small arrow towards the control.
class TipFrame : public QFrame {
public:
    using QFrame::QFrame;
    bool below = false;
    int arrowX = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor bg = currentPalette()[Token::tipbg];
        // The strip of arrowSize pixels on the control's side stays free for the arrow. In a frame
        // 40 high that sits below its control, the body runs from y 5 to 40 and the arrow's point
        // is at y 0.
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
        // Under the default odd-even rule, any area covered by both arrow and body would stay
        // unpainted.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, bg);
    }
};

QString keysOf(const QWidget *w) { return w->property("tipKeys").toString(); }

// Kept as a child of its control, so that it goes with it.
class SourceHolder : public QObject {
public:
    SourceHolder(QWidget *control, Tooltips::TipSource source) : QObject(control), source(std::move(source)) {}
    Tooltips::TipSource source;
};

// Looks through the direct children only; null means that the control has no source. SourceHolder
// has no Q_OBJECT, so qobject_cast could not find it.
const SourceHolder *sourceOf(const QWidget *w)
{
    for (QObject *child : w->children())
        if (auto *holder = dynamic_cast<SourceHolder *>(child))
            return holder;
    return nullptr;
}

// Tab bars carry a tip per tab; they say where the pointer is through hover events.
bool followsPointer(const QWidget *w) { return sourceOf(w) || qobject_cast<const QTabBar *>(w); }

// Each cast relies on the type tested just before it; other events fall back to the cursor's
// present position.
QPoint globalPosOf(const QEvent *event)
{
    if (event->type() == QEvent::Enter)
        return static_cast<const QEnterEvent *>(event)->globalPosition().toPoint();
    if (event->type() == QEvent::MouseMove)
        return static_cast<const QMouseEvent *>(event)->globalPosition().toPoint();
    if (event->type() == QEvent::HoverMove)
        return static_cast<const QHoverEvent *>(event)->globalPosition().toPoint();
    return QCursor::pos();
}

bool isPointerEnd(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress
           || t == QEvent::Wheel;
}

} // namespace

Tooltips::Tooltips(QWidget &window, QObject *parent) : QObject(parent), m_window(window)
{
    auto *frame = new TipFrame(&window);
    m_tip = frame;
    m_tip->setObjectName(QStringLiteral("tip"));
    // Otherwise the frame would take the pointer from whatever it covers.
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tip->setFocusPolicy(Qt::NoFocus);
    m_lines = new QVBoxLayout(m_tip);
    m_lines->setSpacing(2);
    m_tip->hide();
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, &Tooltips::showNow);
    // On the application the filter sees the events of all its widgets, so controls need no
    // registration.
    qApp->installEventFilter(this);
}

Tooltips::~Tooltips() = default;

void Tooltips::setKeyHint(QWidget *control, const QString &accelerator)
{
    control->setProperty("tipKeys", shownAccelerator(accelerator));
}

void Tooltips::setKind(QWidget *control, const QString &kind) { control->setProperty("tipKind", kind); }

void Tooltips::setTipSource(QWidget *control, TipSource source)
{
    // The old holder must go first: sourceOf returns the first one among the children and would
    // keep finding it.
    delete sourceOf(control);
    new SourceHolder(control, std::move(source));
    // Without tracking, mouse moves arrive only while a button is held.
    control->setMouseTracking(true);
}

bool Tooltips::visible() const { return m_tip->isVisible(); }

std::pair<QWidget *, TipAt> Tooltips::targetOf(QWidget *widget, QPoint globalPos) const
{
    // The nearest widget with something to say wins, so a bare label inside a button gives the
    // button's tip. The window itself is never a target.
    for (QWidget *w = widget; w && w != &m_window; w = w->parentWidget()) {
        if (const SourceHolder *holder = sourceOf(w)) {
            TipAt tip = holder->source(w->mapFromGlobal(globalPos));
            if (!tip.text.isEmpty())
                return {w, tip};
        }
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            const int tab = bar->tabAt(w->mapFromGlobal(globalPos));
            if (tab >= 0 && !bar->tabToolTip(tab).isEmpty())
                return {w, TipAt{bar->tabToolTip(tab), {}, bar->tabRect(tab)}};
        }
        // A key hint alone is enough for a tip, even with no text.
        if (!w->toolTip().isEmpty() || !keysOf(w).isEmpty())
            return {w, TipAt{w->toolTip(), w->property("tipKind").toString(), {}}};
    }
    return {nullptr, {}};
}

void Tooltips::hide()
{
    m_delay.stop();
    m_tip->hide();
    m_control = nullptr;
    m_current = {};
    for (const auto &c : std::as_const(m_scrollWatch))
        disconnect(c);
    m_scrollWatch.clear();
}

void Tooltips::pointerOver(QWidget *widget, QPoint globalPos)
{
    // Stored even when the tip stays, because showNow and recheck ask the source about this point.
    m_pointer = globalPos;
    const auto [target, tip] = targetOf(widget, globalPos);
    // Moving within the same marked text keeps the tip where it is.
    if (target == m_control && (!target || (tip.text == m_current.text && tip.kind == m_current.kind)))
        return;
    // Clears m_control and m_current, so it has to come before they are set; target and tip are
    // copies and survive it.
    hide();
    if (!target)
        return;
    m_control = target;
    m_current = tip;
    m_delay.start();
}

void Tooltips::recheck()
{
    // This runs from the event queue, so the control may be gone by now; the QPointer is then null
    // and nothing happens. The comparison includes the area, so the same text moved elsewhere also
    // ends the tip or its pending delay.
    const SourceHolder *holder = m_control ? sourceOf(m_control) : nullptr;
    if (holder && !(holder->source(m_control->mapFromGlobal(m_pointer)) == m_current))
        hide();
}

// Rebuilds one row per line of text, with the key hint at the end of the last row. "Save\nAll"
// with a hint gives a row "Save" and a row "All" followed by the key.
void Tooltips::fill(QWidget *control)
{
    clearLayout(*m_lines);
    const QString &kind = m_current.kind;
    const QString mark = kind.isEmpty() ? QString()
                         : kind == QLatin1String("err") ? QStringLiteral("✖ ")
                                                        : QStringLiteral("⚠ ");
    const QString &text = m_current.text;
    // An empty text still makes one line, so that a key hint has a row to stand in.
    QStringList lines = text.isEmpty() ? QStringList{QString()} : text.split(QLatin1Char('\n'));
    const QString keys = keysOf(control);
    for (int i = 0; i < lines.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // A blank line before the last keeps its label, and with it its height; a blank last line
        // gets none.
        if (!lines[i].isEmpty() || i + 1 < lines.size()) {
            auto *label = new QLabel(mark + lines[i], m_tip);
            // Keeps text that looks like markup from being rendered as rich text.
            label->setTextFormat(Qt::PlainText);
            row->addWidget(label);
        }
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
    if (!control || !control->isVisible())
        return;
    // A plain control's text may have changed during the delay, and so may
    // what lies under the pointer.
    if (!followsPointer(control)) {
        // A tab bar without a source takes neither branch and keeps the tip found by pointerOver.
        m_current = TipAt{control->toolTip(), control->property("tipKind").toString(), {}};
    } else if (const SourceHolder *holder = sourceOf(control)) {
        m_current = holder->source(control->mapFromGlobal(m_pointer));
        if (m_current.text.isEmpty()) {
            hide();
            return;
        }
    }
    fill(control);
    m_tip->adjustSize();
    QSize size = m_tip->sizeHint();
    size.rheight() += arrowSize;
    const QRect local = m_current.area.isEmpty() ? control->rect() : m_current.area;
    // The frame is a child of the window, so the area is put in window coordinates: a tab at (80,
    // 0) in a bar at (100, 200) gives (180, 200).
    const QRect area(control->mapTo(&m_window, local.topLeft()), local.size());
    const TipPlace place = placeTip(area, size, m_window.rect(), margin);
    auto *frame = static_cast<TipFrame *>(m_tip);
    frame->below = place.below;
    frame->arrowX = place.arrowX;
    // The arrow's side gets arrowSize more: 10 above and 5 under the text when the tip is below,
    // the reverse when it is above.
    m_lines->setContentsMargins(9, 5 + (place.below ? arrowSize : 0), 9, 5 + (place.below ? 0 : arrowSize));
    m_tip->setGeometry(QRect(place.topLeft, size));
    m_tip->show();
    m_tip->raise(); // above an open dialog's layer too
    watchScrolling();
}

void Tooltips::watchScrolling()
{
    // Any scroll in the window moves something under or around the tip.
    const QList<QScrollBar *> bars = m_window.findChildren<QScrollBar *>();
    for (QScrollBar *bar : bars)
        m_scrollWatch << connect(bar, &QScrollBar::valueChanged, this, &Tooltips::hide);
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
    // Tested before the window check, so a press or key in another window of the program hides the
    // tip too. The event itself still goes on to its receiver.
    if (isPointerEnd(type)) {
        if (m_control || m_tip->isVisible())
            hide();
        return QObject::eventFilter(watched, event);
    }
    if (!ours)
        return QObject::eventFilter(watched, event);
    switch (type) {
    case QEvent::Enter:
        pointerOver(widget, globalPosOf(event));
        break;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        // Plain controls have one tip for their whole surface, so Enter is enough for them.
        if (followsPointer(widget))
            pointerOver(widget, globalPosOf(event));
        break;
    case QEvent::Leave:
        // Leave also comes when the pointer passes onto a child of the control; it is then still
        // inside the rectangle and the tip stays.
        if (widget == m_control && !widget->rect().contains(widget->mapFromGlobal(QCursor::pos())))
            hide();
        break;
    case QEvent::WindowDeactivate:
        if (widget == &m_window)
            hide();
        break;
    case QEvent::Hide:
        if (widget == m_control)
            hide();
        break;
    case QEvent::Paint:
        // The control shows something new under the resting pointer: another
        // document, the text replaced or reflowed. Asked once painted.
        if (widget == m_control && sourceOf(widget))
            QMetaObject::invokeMethod(this, &Tooltips::recheck, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ombrel::app
