#include "services/StatusMessage.h"

namespace ombrel::app {

StatusMessage::StatusMessage(std::chrono::milliseconds clearAfter, QObject *parent) : QObject(parent)
{
    m_clear.setSingleShot(true);
    m_clear.setInterval(clearAfter);
    connect(&m_clear, &QTimer::timeout, this, [this] { put(QString()); });
}

void StatusMessage::show(const QString &text)
{
    put(text);
    m_clear.start(); // restarting cancels the earlier pending clearing
}

void StatusMessage::routeTo(Line line)
{
    if (!m_text.isEmpty())
        put(QString()); // leave nothing behind where messages no longer go
    m_clear.stop();
    m_line = std::move(line);
}

void StatusMessage::put(const QString &text)
{
    m_text = text;
    if (m_line)
        m_line(text);
    else
        Q_EMIT changed(text);
}

} // namespace ombrel::app
