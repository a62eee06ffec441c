/*
 * Prepares what the log panel shows from the raw entries and the chosen filter. The same filter
 * test decides both the chip counts and the entries kept, so a chip's number agrees with what
 * choosing it reveals. Sessions come from groupSessions already ordered, are split into summaries
 * and other entries, and are dropped and counted when nothing in them passes.
 */
#include "services/log/LogView.h"

namespace ombrel::app {

bool LogFilter::passes(const LogEntry &e) const
{
    // Problems take precedence: with both fields set, the channel is ignored.
    if (problems)
        return e.k != LogLevel::Info;
    if (channel)
        return e.c == *channel;
    return true;
}

std::vector<LogChip> logChips(const std::vector<LogEntry> &entries)
{
    std::vector<LogChip> chips;
    for (LogChannel c : allChannels)
        chips.push_back({LogFilter{c, false}, channelName(c), 0});
    chips.push_back({LogFilter{std::nullopt, true}, QStringLiteral("Avisos e erros"), 0});
    for (const LogEntry &e : entries) {
        if (isSessionMarker(e))
            continue;
        // One entry can count twice: a warning adds to its channel's chip and to "Avisos e erros".
        for (LogChip &chip : chips)
            if (chip.filter.passes(e))
                ++chip.count;
    }
    return chips;
}

QString chipTooltip(const LogChip &chip, bool active)
{
    return active ? QStringLiteral("Mostrar tudo") : QStringLiteral("Mostrar só: ") + chip.name.toLower();
}

LogView buildLogView(const std::vector<LogEntry> &entries, qint64 currentSession, const LogFilter &filter)
{
    LogView view;
    view.empty = entries.empty();
    for (LogSession &s : groupSessions(entries)) {
        ShownSession shown;
        shown.current = s.id == currentSession;
        for (const LogEntry &e : s.entries) {
            if (!filter.passes(e))
                continue;
            (e.sum ? shown.summaries : shown.entries).push_back(e);
        }
        // The current session stays even when the filter leaves it empty.
        if (!shown.current && shown.summaries.empty() && shown.entries.empty()) {
            ++view.skipped;
            continue;
        }
        // Moved after its entries have been copied out. The session keeps its unfiltered entries
        // and totals, so its warning and error counts do not follow the filter.
        shown.session = std::move(s);
        view.sessions.push_back(std::move(shown));
    }
    return view;
}

QString countWord(int count, const char *one, const char *many)
{
    // Zero takes the plural, as in "0 erros".
    return QString::fromUtf8(count == 1 ? one : many);
}

QString skippedLine(int skipped, bool filtered)
{
    QString line = QString::number(skipped) + QLatin1Char(' ') + countWord(skipped, "sessão", "sessões")
                   + QLatin1String(" sem nada a assinalar");
    if (filtered)
        line += QLatin1String(" (neste filtro)");
    return line;
}

} // namespace ombrel::app
