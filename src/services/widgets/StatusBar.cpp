/*
 * Lays out one row: application label, left box, message, right box, error counter. The
 * constructor wires the message and the counter to signals of StatusMessage and EventLog, so both
 * update without further calls. The application label is filled through setApplication and
 * setPortable, which rebuild its text from stored fields and may come in either order. A click on
 * the counter leaves as logCounterClicked.
 */
#include "services/widgets/StatusBar.h"

#include "services/widgets/Announce.h"

#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/log/LogView.h"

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
    m_app = new QLabel(this);
    m_app->setObjectName(QStringLiteral("sApp"));
    m_app->setTextFormat(Qt::PlainText);
    m_app->hide();
    row->addWidget(m_app);
    // The sides are boxes so that the welcome screen can hide them whole
    // without touching the visibility their owners give each label.
    m_leftBox = new QWidget(this);
    m_left = new QHBoxLayout(m_leftBox);
    m_left->setContentsMargins(0, 0, 0, 0);
    m_left->setSpacing(14);
    row->addWidget(m_leftBox);
    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("msg"));
    m_msg->setTextFormat(Qt::PlainText);
    // The stretch of 1 gives the message the spare width, which pushes the right box and the
    // counter to the far edge.
    row->addWidget(m_msg, 1);
    m_rightBox = new QWidget(this);
    m_right = new QHBoxLayout(m_rightBox);
    m_right->setContentsMargins(0, 0, 0, 0);
    m_right->setSpacing(14);
    row->addWidget(m_rightBox);
    m_log = new QLabel(this);
    m_log->setObjectName(QStringLiteral("sLog"));
    m_log->setCursor(Qt::PointingHandCursor);
    // QLabel has no plain click signal, so the bar watches the label's events itself.
    m_log->installEventFilter(this);
    row->addWidget(m_log);

    connect(&status, &StatusMessage::changed, m_msg, [this](const QString &text) { announce(*m_msg, text); });
    connect(&log, &EventLog::errorCountChanged, this, &StatusBar::refreshLogCounter);
    // The signal tells of changes only; errors logged before the bar existed are read here once.
    refreshLogCounter(log.errorCount());
}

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

void StatusBar::setApplication(const QString &name, const QString &version)
{
    m_name = name;
    m_version = version;
    refreshApplication();
    // This shows the label whatever the screen, so setWelcome(false) must come afterwards to hide
    // it.
    m_app->show();
}

void StatusBar::setPortable(const QString &folder)
{
    m_portable = true;
    m_app->setToolTip(QStringLiteral("Modo portátil: definições, rascunhos e recentes ficam em ") + folder);
    refreshApplication();
}

void StatusBar::setWelcome(bool welcome)
{
    // Without a name the label would hold no more than a space, so it stays hidden even on the
    // welcome screen.
    m_app->setVisible(welcome && !m_name.isEmpty());
    m_leftBox->setVisible(!welcome);
    m_rightBox->setVisible(!welcome);
}

void StatusBar::refreshApplication()
{
    QString text = m_name + QLatin1Char(' ') + m_version;
    if (m_portable)
        text += QStringLiteral(" · portátil");
    m_app->setText(text);
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of the left button counts, and it is consumed; other events go on to the
    // base class.
    if (watched == m_log && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Q_EMIT logCounterClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::app
