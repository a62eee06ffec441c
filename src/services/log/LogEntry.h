#pragma once
#include "services/Json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace ombrel::app {

enum class LogLevel { Info, Warn, Error };
enum class LogChannel { Pres, Screen, File, Update, App };

QString levelKey(LogLevel level);                    // "info", "warn", "error"
std::optional<LogLevel> levelFromKey(const QString &key);
QString channelKey(LogChannel channel);              // "pres", "screen", ...
std::optional<LogChannel> channelFromKey(const QString &key);
QString channelName(LogChannel channel);             // "Ecrãs e projeção": the panel's name
QString channelShortName(LogChannel channel);        // "Ecrãs": the report's name
inline constexpr LogChannel allChannels[] = {LogChannel::Pres, LogChannel::Screen, LogChannel::File,
                                             LogChannel::Update, LogChannel::App};

// Entries of logs written before channels existed get theirs from the wording
// of their message.
LogChannel channelFromMessage(const QString &message);

// One entry of the event log, as stored: {t, s, k, c, m, d?, src?, sum?, x?, ver?}.
struct LogEntry {
    qint64 t = 0;   // ms since 1970 UTC
    qint64 s = 0;   // session: when that run's log started
    LogLevel k = LogLevel::Info;
    LogChannel c = LogChannel::App;
    QString m;
    QString d;      // technical detail, at most maxDetail characters
    QString src;    // who forwarded it ("Projeção")
    bool sum = false;
    QString x;      // "start" or "end" for the run's own markers
    QString ver;

    static constexpr int maxDetail = 4000;

    Json toJson() const;
    // Nothing when the value is not an entry (not an object, or no message).
    static std::optional<LogEntry> fromJson(const Json &value);
};

} // namespace ombrel::app
