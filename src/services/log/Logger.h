#pragma once
#include "services/log/FailureWording.h"
#include "services/log/LogEntry.h"

#include <QString>

namespace ombrel::app {

class EventLog;

// The event log as one channel sees it. Cheap to copy; every Part keeps one
// ("file", "screen", "pres", "update"; "app" for the rest). A logger made
// without a log records nothing, so code under test may use one freely.
class Logger {
public:
    Logger() = default;
    Logger(EventLog *log, LogChannel channel) : m_log(log), m_channel(channel) {}

    void info(const QString &message, const QString &detail = {}) const;
    void warn(const QString &message, const QString &detail = {}) const;
    void error(const QString &message, const QString &detail = {}) const;
    // A session summary line, shown apart above the session's entries.
    void summary(const QString &message, LogLevel level = LogLevel::Info) const;
    // Records the failure in its short Portuguese wording (see wordFailure)
    // and writes context and raw error to the diagnostic output.
    void fail(const QString &context, const ErrorInfo &error) const;

    LogChannel channel() const { return m_channel; }

private:
    EventLog *m_log = nullptr;
    LogChannel m_channel = LogChannel::App;
};

} // namespace ombrel::app
