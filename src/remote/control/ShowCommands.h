#pragma once
// The show's named commands, for every input that is not the console's own
// keys (OSC, MIDI, a remote page): each command goes through the console's
// rules and gets an answer. No widgets, no network: the inputs parse their
// own wire format into a Command and send the answer back their own way.
#include "presentation/show/ShowModel.h"
#include "services/Json.h"

#include <nlohmann/json.hpp>
#include "services/log/Logger.h"

#include <QString>
#include <functional>
#include <limits>
#include <optional>

namespace ombrel::remote {

struct Command {
    enum class Kind { Go, Back, Blackout, Cue, Arm, Mode, Status };
    Kind kind = Kind::Status;
    std::optional<bool> on;        // Blackout: none toggles
    QString number;                // Cue, Arm: the shown number
    presentation::ConsoleMode mode = presentation::ConsoleMode::Focon;
};

struct Answer {
    enum class Status { Ok, Error, Denied };
    Status status = Status::Ok;
    // Ok: the live and next number and text after the command; otherwise
    // {"reason": "…"} in the operator's words.
    Json data;
    bool ok() const { return status == Status::Ok; }
    QString reason() const;
};
const char *statusKey(Answer::Status status);   // "ok", "error", "denied"

// What subscribers and answers carry of a state: live and next (number and
// text), blackout, mode, progress, seq.
Json stateJson(const presentation::ShowState &state);

class ShowCommands {
public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;
    explicit ShowCommands(app::Logger log = {}, Clock clock = {});

    // The presentation the commands drive; null between presentations. Not
    // owned: it must be unset before the show goes.
    void setShow(presentation::ShowModel *show) { m_show = show; }
    presentation::ShowModel *show() const { return m_show; }

    // Two GOs closer than this, from whatever source, are one: the second
    // is ignored and logged. 0 switches the check off.
    void setMinGoInterval(qint64 ms) { m_minGoMs = ms; }
    qint64 minGoInterval() const { return m_minGoMs; }
    static constexpr qint64 defaultMinGoMs = 300;
    // Commands logged one by one per second; the rest are counted.
    static constexpr int maxLoggedPerSecond = 10;

    // While the console asks whether to leave, nothing from outside acts.
    void setBlocked(bool blocked) { m_blocked = blocked; }
    bool blocked() const { return m_blocked; }

    // A GO from the console's keys: false when it comes too soon after the
    // last one (the key is then swallowed). Counts for the interval.
    bool admitKeyGo();

    // Runs `command` for `source` ("OSC 127.0.0.1"), logged under it.
    Answer run(const Command &command, const QString &source);

private:
    Answer refuse(const QString &reason) const;
    Answer done() const;
    bool admitGo(const QString &source);
    int stepOfNumber(const QString &number) const;
    void logCommand(const QString &text);

    app::Logger m_log;
    Clock m_clock;
    presentation::ShowModel *m_show = nullptr;
    qint64 m_minGoMs = defaultMinGoMs;
    std::optional<qint64> m_lastGoMs;
    std::optional<qint64> m_ignoredLoggedAt;
    int m_unloggedIgnored = 0;
    qint64 m_logWindowMs = std::numeric_limits<qint64>::min() / 2;
    int m_logged = 0;
    int m_unlogged = 0;
    bool m_blocked = false;
};

} // namespace ombrel::remote
