/*
 * Writes the console's status texts into their labels; remote and network texts hide theirs when
 * empty, while flashes and messages also start a timer.
 */
#include "presentation/console/ConsoleView.h"
#include "services/widgets/LiveRegion.h"

#include <QLabel>

namespace ombrel::presentation {

void ConsoleView::setRemoteText(const QString &text)
{
    m_remote->setText(text);
    m_remote->setVisible(!text.isEmpty());
}

void ConsoleView::flashSource(const QString &text)
{
    // The single-shot flag marks the timer as set up, so the connection is made once. The label is
    // rewritten from the blackout state at the time it fires.
    if (!m_flashTimer.isSingleShot()) {
        m_flashTimer.setSingleShot(true);
        m_flashTimer.setInterval(2000);
        connect(&m_flashTimer, &QTimer::timeout, this, [this] {
            m_state->setText(m_show->state().black ? QStringLiteral("BLACKOUT") : QStringLiteral("NO AR"));
        });
    }
    m_flash = text;
    m_flashTimer.start();
    m_state->setText(text);
}

void ConsoleView::setNetworkStatus(const QString &text)
{
    m_network->setText(text);
    m_network->setVisible(!text.isEmpty());
}

void ConsoleView::showMessage(const QString &text)
{
    m_message->setText(text);
    m_spoken->say(text);
    m_messageTimer.start();
}

QString ConsoleView::message() const
{
    return m_message->text();
}

} // namespace ombrel::presentation
