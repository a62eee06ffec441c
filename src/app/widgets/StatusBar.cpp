/*
 * Lays out the status bar and keeps two labels up to date through signals: the message text and
 * the count of logged errors. The row runs from the left side through the message, which takes the
 * spare width, to the right side and the counter. A click on the counter becomes
 * logCounterClicked().
 */
#include "app/widgets/StatusBar.h"

#include "app/StatusMessage.h"
#include "app/log/EventLog.h"
#include "app/log/LogView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace ombrel::app {

StatusBar::StatusBar(StatusMessage &status, EventLog &log, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 3, 12, 3);
    row->setSpacing(14);
    m_left = new QHBoxLayout;
    m_left->setSpacing(14);
    row->addLayout(m_left);
    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("msg"));
    // Messages may contain file names or error texts; plain text keeps a "<" in them from being
    // read as markup.
    m_msg->setTextFormat(Qt::PlainText);
    row->addWidget(m_msg, 1);
    m_right = new QHBoxLayout;
    m_right->setSpacing(14);
    row->addLayout(m_right);
    m_log = new QLabel(this);
    m_log->setObjectName(QStringLiteral("sLog"));
    m_log->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() watches its mouse events.
    m_log->installEventFilter(this);
    row->addWidget(m_log);

    connect(&status, &StatusMessage::changed, m_msg, &QLabel::setText);
    connect(&log, &EventLog::errorCountChanged, this, &StatusBar::refreshLogCounter);
    // The signal reports later changes only; errors logged before the bar existed are counted
    // here.
    refreshLogCounter(log.errorCount());
}

// Zero or less empties and hides the counter, so it takes no room in the row.
void StatusBar::refreshLogCounter(int errors)
{
    if (errors <= 0) {
        m_log->clear();
        m_log->setToolTip(QString());
        m_log->hide();
        return;
    }
    m_log->setText(QStringLiteral("✖ ") + QString::number(errors) + QLatin1Char(' ')
                   + countWord(errors, "erro", "erros") + QLatin1String(" no registo"));
    m_log->setToolTip(QStringLiteral("Houve erros nesta sessão: clique para ver o registo"));
    m_log->show();
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, which is valid only for mouse events.
    if (watched == m_log && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Q_EMIT logCounterClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::app
