#pragma once
#include "services/log/LogSessions.h"

#include <QString>
#include <optional>
#include <vector>

namespace ombrel::app {

// What the log panel's filter row lets through: one channel, only warnings
// and errors, or everything.
struct LogFilter {
    std::optional<LogChannel> channel;
    bool problems = false; // "Avisos e erros"

    bool active() const { return channel.has_value() || problems; }
    bool passes(const LogEntry &e) const;
    bool operator==(const LogFilter &) const = default;
};

// One chip of the filter row, with the count shown beside its name.
struct LogChip {
    LogFilter filter;
    QString name;
    int count = 0;
};
// One chip per channel (non-marker entries of the whole log) and "Avisos e erros".
std::vector<LogChip> logChips(const std::vector<LogEntry> &entries);
QString chipTooltip(const LogChip &chip, bool active); // "Mostrar tudo" / "Mostrar só: …"

// A session as the panel shows it.
struct ShownSession {
    LogSession session;
    bool current = false;
    std::vector<LogEntry> summaries; // shown apart, above the entries
    std::vector<LogEntry> entries;   // the rest that pass the filter, in time order
};

struct LogView {
    std::vector<ShownSession> sessions; // newest first
    int skipped = 0;                    // earlier sessions with nothing to show
    bool empty = false;                 // the whole log is empty
};

// Sessions other than the current one with nothing that passes the filter are
// skipped and counted.
LogView buildLogView(const std::vector<LogEntry> &entries, qint64 currentSession, const LogFilter &filter);

// "3 sessões sem nada a assinalar (neste filtro)"
QString skippedLine(int skipped, bool filtered);
// "erro"/"erros", "aviso"/"avisos" by number.
QString countWord(int count, const char *one, const char *many);

} // namespace ombrel::app
