#pragma once
// What a follower is sent besides the stage's state: where the console
// stands, by step identity, and whose show it is. Made by the main one's
// server, read by the follower.
#include "presentation/console/ConsoleModel.h"
#include "presentation/show/ShowState.h"
#include "remote/follow/TakeOver.h"

#include <QJsonObject>
#include <optional>

namespace ombrel::remote::follow {

struct Mirrored {
    quint64 seq = 0;
    qint64 serverMs = 0;                    // the main one's wall clock when it was sent
    presentation::ConsoleModel::Position position;
    presentation::ShowChange change = presentation::ShowChange::Again;
    QString onAir;                          // the number on air, for the log
    Epoch epoch;
    bool following = false;                 // the sender itself follows another computer
    bool operator==(const Mirrored &) const = default;
};

// {"live","cue","mode","black","jump","shown","blacks","change","epoch":{…},"following"}
QJsonObject followJson(const presentation::ShowState &state, const Epoch &epoch, bool following);
// From a whole state message of the server; none when it carries no "follow".
std::optional<Mirrored> mirroredFromJson(const QJsonObject &state);

QString changeKey(presentation::ShowChange change);
presentation::ShowChange changeOf(const QString &key);

} // namespace ombrel::remote::follow
