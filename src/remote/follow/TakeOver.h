#pragma once
// When a follower takes the show, and which of two computers that both
// think they are the main one keeps it. Pure rules, clocks given by the
// caller, so that they are tested without waiting.
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace ombrel::remote::follow {

// The last take-over of a show: when (wall clock, ms since 1970) and by
// which computer (a random name made at each start). A main that never took
// over has at 0.
struct Epoch {
    qint64 at = 0;
    QString by;
    bool operator==(const Epoch &) const = default;
};

// The newest take-over wins; two at the same millisecond are told apart by
// their names, so both computers reach the same answer.
bool newer(const Epoch &a, const Epoch &than);

// The epoch of a take-over made now, after the main one's `main`: never
// older than it, even on a computer whose clock is behind.
Epoch takeOverEpoch(const Epoch &main, qint64 nowMs, const QString &by);

QJsonObject epochJson(const Epoch &epoch);
Epoch epochFromJson(const QJsonObject &o);

// The main one sends a heartbeat every `beatMs`; a follower with automatic
// take-over on takes the show once nothing came for `silenceMs`, which is
// never shorter than three missed heartbeats.
struct SilenceRule {
    qint64 silenceMs = 1500;
    qint64 beatMs = 250;
    qint64 limit() const { return qMax(silenceMs, 3 * beatMs + beatMs / 2); }
    // Only a follower that has mirrored a state takes over: without one it
    // has no step to stand on.
    bool silent(qint64 lastHeardMs, qint64 nowMs, bool mirrored) const
    {
        return mirrored && lastHeardMs >= 0 && nowMs - lastHeardMs >= limit();
    }
};

} // namespace ombrel::remote::follow
