#include "services/widgets/DialogLayer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    auto *row = new QHBoxLayout;
    outer->addStretch(2);
    outer->addLayout(row);
    outer->addStretch(3);

    static const bool installed = [] {
        QAccessible::installFactory(dialogCardFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Named before it has a parent, so its accessible interface is made as a dialog's.
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setParent(this);
    m_card->setMaximumWidth(460);
    m_card->setMinimumWidth(380);
    m_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    row->addStretch(1);
    row->addWidget(m_card);
    row->addStretch(1);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(22, 20, 22, 18);
    cardLayout->setSpacing(16);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    cardLayout->addLayout(m_body);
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
    button->setAutoDefault(false);
    if (primary)
        button->setProperty("primary", true);
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    m_buttons->addWidget(button);
    return button;
}

void DialogLayer::escape()
{
    if (m_onEscape)
        m_onEscape();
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
}

void DialogLayer::fitHost()
{
    setGeometry(m_host.rect());
    raise();
}

bool DialogLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host && event->type() == QEvent::Resize)
        fitHost();
    return QWidget::eventFilter(watched, event);
}

void DialogLayer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        escape();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *focus = QApplication::focusWidget();
        if (auto *button = qobject_cast<QPushButton *>(focus); button && isAncestorOf(button)) {
            button->click();
            return;
        }
        // On a choice (a radio button, a check box) Enter answers as the
        // dialog's primary button does.
        if (qobject_cast<QAbstractButton *>(focus) && isAncestorOf(focus)) {
            for (QPushButton *button : m_card->findChildren<QPushButton *>())
                if (button->property("primary").toBool() && button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
        }
        break;
    }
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
            return true;
        }
    }
    return true;
}

} // namespace ombrel::app
