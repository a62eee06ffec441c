/*
 * Turns a flat list of log entries into one record per session id and formats those records as
 * Portuguese text. Grouping first tells a run's own opening and closing entries from ordinary
 * ones: markers widen the session's time span and may give its version, while the others are
 * counted by level and kept. The report then walks the finished sessions in the order given, so
 * sorting has to happen during grouping. Day and clock labels go through one local-time
 * conversion, which keeps them in agreement.
 */
#include "services/log/LogSessions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>

namespace ombrel::app {

namespace {

const QRegularExpression &oldMarker()
{
    // Compiled on first use and then reused. The version and the bracketed platform are both
    // optional, so "Ombrel Vadoduzi aberto" and "Ombrel Vadoduzi 0.9.1 fechado (Linux)" both
    // match.
    static const QRegularExpression re(
        QStringLiteral("^Ombrel Vadoduzi(?:.* )?(?:aberto|fechado)(?: \\(.*\\))?$"));
    return re;
}

bool isOpening(const LogEntry &e)
{
    // Meaningful just for entries already known to be markers: an ordinary message may contain "
    // aberto" too.
    return e.x == QLatin1String("start") || e.m.contains(QLatin1String(" aberto"));
}

QString versionOf(const LogEntry &opening)
{
    if (!opening.ver.isEmpty())
        return opening.ver;
    // "<name> <version> aberto (<platform>)"; old entries may lack the version,
    // and the word before "aberto" is then the end of the name.
    static const QRegularExpression re(QStringLiteral("(\\S+) aberto(?: \\(([^)]*)\\))?"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const auto m = re.match(opening.m);
    if (!m.hasMatch())
        return {};
    // "Ombrel Vadoduzi 0.9.1 aberto (Linux)" gives "0.9.1 · Linux". Without the version, the
    // captured word is "Vadoduzi", which has no digit and is dropped, leaving "Linux".
    QStringList parts;
    if (m.captured(1).contains(digit))
        parts << m.captured(1);
    if (!m.captured(2).isEmpty())
        parts << m.captured(2);
    return parts.join(QStringLiteral(" · "));
}

QDateTime local(qint64 t) { return QDateTime::fromMSecsSinceEpoch(t).toLocalTime(); }

// Monday comes first because QDate numbers weekdays from 1 for Monday; dayLabel subtracts 1 to
// index both tables.
const char *const weekdays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                "sexta-feira", "sábado", "domingo"};
const char *const months[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                              "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};

QString levelMark(LogLevel k)
{
    switch (k) {
    case LogLevel::Warn: return QStringLiteral("⚠");
    case LogLevel::Error: return QStringLiteral("✖");
    case LogLevel::Info: break;
    }
    return QStringLiteral("·");
}

} // namespace

bool isSessionMarker(const LogEntry &e)
{
    if (!e.x.isEmpty())
        return true;
    // The channel is tested as well, so the same words logged by another channel remain an
    // ordinary entry.
    return e.c == LogChannel::App && oldMarker().match(e.m).hasMatch();
}

std::vector<LogSession> groupSessions(const std::vector<LogEntry> &entries)
{
    // The map keeps ids in ascending order, and the reverse walk below relies on it to put the
    // highest id first.
    std::map<qint64, LogSession> byId;
    for (const LogEntry &e : entries) {
        auto [it, fresh] = byId.try_emplace(e.s);
        LogSession &s = it->second;
        if (fresh) {
            s.id = e.s;
            // Both ends start from a real entry; left at 0, the minimum would stay 0 for ordinary
            // timestamps.
            s.from = s.to = e.t;
        }
        s.from = std::min(s.from, e.t);
        s.to = std::max(s.to, e.t);
        if (isSessionMarker(e)) {
            // The first opening entry that yields a version wins, and later ones leave it alone.
            if (isOpening(e) && s.version.isEmpty())
                s.version = versionOf(e);
            continue;
        }
        if (e.k == LogLevel::Warn)
            ++s.warnings;
        else if (e.k == LogLevel::Error)
            ++s.errors;
        s.entries.push_back(e);
    }
    std::vector<LogSession> out;
    out.reserve(byId.size());
    for (auto it = byId.rbegin(); it != byId.rend(); ++it) {
        // Entries with equal timestamps keep the order in which they were passed in.
        std::stable_sort(it->second.entries.begin(), it->second.entries.end(),
                         [](const LogEntry &a, const LogEntry &b) { return a.t < b.t; });
        out.push_back(std::move(it->second));
    }
    return out;
}

QString dayLabel(qint64 t, qint64 now)
{
    const QDate day = local(t).date();
    const QDate today = local(now).date();
    // Calendar days are compared, not elapsed hours: an entry from 23:59 read at 00:01 is already
    // "Ontem".
    if (day == today)
        return QStringLiteral("Hoje");
    if (day == today.addDays(-1))
        return QStringLiteral("Ontem");
    QString label = QString::fromUtf8(weekdays[day.dayOfWeek() - 1]) + QLatin1String(", ")
                    + QString::number(day.day()) + QLatin1String(" de ")
                    + QString::fromUtf8(months[day.month() - 1]);
    label[0] = label[0].toUpper();
    return label;
}

QString clockTime(qint64 t, bool seconds)
{
    return local(t).time().toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QString reportText(const std::vector<LogSession> &sessions, const QString &header, qint64 now)
{
    QStringList lines;
    if (!header.isEmpty())
        lines << header << QString();
    for (const LogSession &s : sessions) {
        // A head line reads "== Hoje 14:05–15:30 · 0.11.0 · Linux · 1 aviso(s) · 0 erro(s)"; the
        // version part is left out when empty.
        QString head = QLatin1String("== ") + dayLabel(s.from, now) + QLatin1Char(' ') + clockTime(s.from)
                       + QStringLiteral("–") + clockTime(s.to);
        if (!s.version.isEmpty())
            head += QStringLiteral(" · ") + s.version;
        head += QStringLiteral(" · ") + QString::number(s.warnings) + QStringLiteral(" aviso(s) · ")
                + QString::number(s.errors) + QLatin1String(" erro(s)");
        lines << head;
        for (const LogEntry &e : s.entries) {
            QString line = clockTime(e.t, true) + QLatin1Char(' ') + levelMark(e.k) + QLatin1Char(' ')
                           + channelShortName(e.c) + QLatin1String(": ");
            if (!e.src.isEmpty())
                line += QLatin1Char('[') + e.src + QLatin1String("] ");
            lines << line + e.m;
            if (!e.d.isEmpty())
                for (const QString &d : e.d.split(QLatin1Char('\n')))
                    lines << QLatin1String("      ") + d;
        }
        // The empty element leaves a blank line between sessions and makes the text end with a
        // newline.
        lines << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ombrel::app
