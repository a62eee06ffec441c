#include "services/widgets/DialogLayer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ombrel::app {

namespace {

// The card is a dialog to assistive technology, so a screen reader reads its
// question before the focused button.
QAccessibleInterface *dialogCardFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QFrame") && object && object->objectName() == QLatin1String("dialogCard"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

QString labelText(const QWidget *card, const char *name)
{
    const auto *label = card->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

} // namespace

DialogLayer::DialogLayer(QWidget &host, std::function<void()> onEscape)
    : QWidget(&host), m_host(host), m_onEscape(std::move(onEscape))
{
    setObjectName(QStringLiteral("dialogLayer"));
    setAttribute(Qt::WA_StyledBackground);

    static const bool installed = [] {
        QAccessible::installFactory(dialogCardFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Placed by hand rather than by a layout: a layout would centre the card
    // again each time its content grows, moving what is under the pointer.
    // Named before it has a parent, so its accessible interface is made as a dialog's.
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setParent(this);
    m_card->setMaximumWidth(460);
    m_card->setMinimumWidth(380);
    m_card->installEventFilter(this);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(22, 20, 22, 18);
    cardLayout->setSpacing(16);
    // The content scrolls when the window is too low for it (a small
    // screen, a large scale): squeezed, its wrapped lines would be cut.
    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("dialogScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dialogContent"));
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->installEventFilter(this);
    cardLayout->addWidget(m_scroll);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    m_buttons->addStretch(1);
    cardLayout->addLayout(m_buttons);

    host.installEventFilter(this);
    fitHost();
}

QLabel *DialogLayer::addTitle(const QString &title)
{
    auto *label = new QLabel(title, m_card);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    m_body->addWidget(label);
    return label;
}

QLabel *DialogLayer::addMessage(const QString &message)
{
    auto *label = new QLabel(message, m_card);
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setTextFormat(Qt::PlainText); // never markup: file names and errors go in here
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->addWidget(label);
    return label;
}

QPushButton *DialogLayer::addButton(const QString &text, bool primary, std::function<void()> onClick)
{
    auto *button = new QPushButton(text, m_card);
    // With auto-default off, the button leaves Enter unhandled and the key travels up to
    // keyPressEvent, which does the click.
    button->setAutoDefault(false);
    if (primary)
        button->setProperty("primary", true);
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    m_buttons->addWidget(button);
    return button;
}

QPushButton *DialogLayer::mainButton() const
{
    QPushButton *primary = nullptr;
    for (int i = 0; i < m_buttons->count(); ++i) {
        auto *button = qobject_cast<QPushButton *>(m_buttons->itemAt(i)->widget());
        if (!button || !button->isVisibleTo(m_card) || !button->isEnabled())
            continue;
        if (button->isDefault())
            return button;
        if (!primary && button->property("primary").toBool())
            primary = button;
    }
    return primary;
}

// Runs the action and nothing more: the layer stays open unless the action closes it.
void DialogLayer::escape()
{
    if (m_onEscape)
        m_onEscape();
}

void DialogLayer::fitHost()
{
    setGeometry(m_host.rect());
    raise();
}

void DialogLayer::placeCard(bool keepTop)
{
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    QLayout *cardLayout = m_card->layout();
    const QMargins edges = cardLayout->contentsMargins();
    // The buttons keep their whole words: the card widens for them.
    const int buttons = m_buttons->sizeHint().width() + edges.left() + edges.right();
    // Nor is the content cut at the right: the scroll area never scrolls
    // sideways, so the card is at least as wide as the content's narrowest,
    // with room for the scroll bar when it scrolls down.
    QWidget *content = m_scroll->widget();
    const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
    const int narrowest = std::max(buttons, content->minimumSizeHint().width() + edges.left() + edges.right());
    const auto bodyAt = [&](int cardWidth) {
        const int inner = cardWidth - edges.left() - edges.right();
        return content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    };
    const auto widthFor = [&](int least) {
        return std::clamp(std::max(m_card->sizeHint().width(), least), m_card->minimumWidth(),
                          std::max(m_card->minimumWidth(), std::min(std::max(m_card->maximumWidth(), least), area.width())));
    };
    int width = widthFor(narrowest);
    const int around = edges.top() + cardLayout->spacing() + m_buttons->sizeHint().height() + edges.bottom();
    if (around + bodyAt(width) > area.height())
        width = widthFor(narrowest + bar);
    if (width > m_card->maximumWidth())
        m_card->setMaximumWidth(width);
    // The content's own height at that width, not the scroll area's.
    const bool scrolls = around + bodyAt(width) > area.height();
    const int wanted = around + bodyAt(scrolls ? width - bar : width);
    const int height = std::min(std::max(wanted, m_card->minimumSizeHint().height()), std::max(area.height(), 0));
    // Two fifths of the free height above, three below; once the dialog has
    // been seen it grows downwards from where it is, moving up only as far
    // as it must to stay inside the window.
    int top = keepTop && m_settled ? m_card->y() : area.top() + (area.height() - height) * 2 / 5;
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - height));
    m_card->setGeometry(area.left() + (area.width() - width) / 2, top, width, height);
}

void DialogLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard(false);
}

void DialogLayer::showEvent(QShowEvent *event)
{
    // The title names the dialog, or the question when there is no title;
    // the message under a title describes it.
    const QString title = labelText(m_card, "dialogTitle");
    const QString message = labelText(m_card, "dialogMessage");
    m_card->setAccessibleName(title.isEmpty() ? message : title);
    m_card->setAccessibleDescription(title.isEmpty() ? QString() : message);
    QWidget::showEvent(event);
    placeCard(false);
    // The content and the buttons are added right after the layer opens: the
    // place is final once they are all in, on the next turn of the loop.
    QTimer::singleShot(0, this, [this] {
        placeCard(false);
        m_settled = true;
    });
}

bool DialogLayer::event(QEvent *event)
{
    // The card's own limits changed (a wider dialog): its place follows.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        placeCard(true);
    return QWidget::event(event);
}

bool DialogLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host && event->type() == QEvent::Resize)
        fitHost();
    // The card's own children come before the scroll area does.
    QWidget *content = m_scroll ? m_scroll->widget() : nullptr;
    if ((watched == m_card || watched == content) && event->type() == QEvent::ChildAdded) {
        // The content's own layout changes (a row shown or hidden) do not
        // always reach the card's: they are watched where they happen.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    }
    if (event->type() == QEvent::LayoutRequest
        && (watched == m_card || watched->parent() == m_card || (content && (watched == content || watched->parent() == content)))
        && isVisible()) {
        // Once that layout has taken its new size: the card's limits (its
        // minimum size among them) follow, then its place.
        QMetaObject::invokeMethod(this, [this] {
            if (QLayout *layout = m_card->layout()) {
                layout->invalidate();
                layout->activate();
            }
            placeCard(true);
        }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void DialogLayer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        escape();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button answers for itself; from any other control (a
        // choice picked with the mouse or the keys, a check box) Enter is
        // the main button.
        if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget()); button && isAncestorOf(button)) {
            button->click();
            return;
        }
        // A one-line field answers Enter itself (the dialogs connect it).
        if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            break;
        if (QPushButton *main = mainButton()) {
            main->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

bool DialogLayer::focusNextPrevChild(bool next)
{
    // Tab cycles inside the card; the window below is out of reach.
    QWidget *w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        w = m_card;
    // The whole chain, at most once round: behind the presentation console
    // hundreds of widgets may come between the dialog's last button and its first.
    const qsizetype widgets = QApplication::allWidgets().size();
    for (qsizetype guard = 0; guard <= widgets; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (m_card->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            if (m_scroll->widget()->isAncestorOf(w))
                m_scroll->ensureWidgetVisible(w);
            return true;
        }
    }
    return true;
}

} // namespace ombrel::app
