#pragma once
#include "services/log/LogEntry.h"

#include <QString>
#include <vector>

namespace ombrel::app {

// One run of the application as the log shows it.
struct LogSession {
    qint64 id = 0;
    qint64 from = 0, to = 0;     // earliest and latest entry, markers included
    QString version;             // "0.11.0 · Linux", from the opening entry
    int warnings = 0, errors = 0;
    std::vector<LogEntry> entries; // everything but the opening/closing markers, in time order
};

// The run's own opening and closing entries (also as older logs wrote them).
bool isSessionMarker(const LogEntry &entry);

// Grouped by session id, newest session first.
std::vector<LogSession> groupSessions(const std::vector<LogEntry> &entries);

// "Hoje", "Ontem" or "Segunda-feira, 14 de dezembro", in local time.
QString dayLabel(qint64 t, qint64 now);
// "14:05" or "14:05:09", local time.
QString clockTime(qint64 t, bool seconds = false);

// The plain text report to send by e-mail: header, then per session a "=="
// line and its entries with their detail indented.
QString reportText(const std::vector<LogSession> &sessions, const QString &header, qint64 now);

} // namespace ombrel::app
