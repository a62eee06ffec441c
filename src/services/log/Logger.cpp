/*
 * Forwards each message to the shared event log with this logger's channel and the level its
 * method stands for. The log is not owned here, so it must outlive the loggers that point to it.
 */
#include "services/log/Logger.h"

#include "services/log/EventLog.h"

namespace ombrel::app {

void Logger::info(const QString &message, const QString &detail) const
{
    if (m_log)
        m_log->record(LogLevel::Info, m_channel, message, detail);
}

void Logger::warn(const QString &message, const QString &detail) const
{
    if (m_log)
        m_log->record(LogLevel::Warn, m_channel, message, detail);
}

void Logger::error(const QString &message, const QString &detail) const
{
    if (m_log)
        m_log->record(LogLevel::Error, m_channel, message, detail);
}

void Logger::summary(const QString &message, LogLevel level) const
{
    // Summaries carry no detail, and the last argument is what sets them apart from ordinary
    // records.
    if (m_log)
        m_log->record(level, m_channel, message, {}, {}, true);
}

void Logger::fail(const QString &context, const ErrorInfo &error) const
{
    if (m_log)
        m_log->fail(m_channel, context, error);
}

} // namespace ombrel::app
