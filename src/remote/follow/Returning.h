#pragma once
// A main computer that comes back after it was taken over. While it presents
// it remembers which computers followed it for the script (their address and
// their server's port: no code), so that, started again, it can ask them
// whether one of them now holds the show. Such a server lets it in without a
// code, only to follow: the computer must ask from the address the show was
// taken from and know the script (its identity's hash), and the server must
// itself present the show as the main one after a take-over. Pure rules.
#include "remote/follow/FollowWire.h"
#include "remote/follow/ShowIdentity.h"
#include "remote/follow/TakeOver.h"
#include "services/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::remote::follow {

// One computer that followed this one's show of a script.
struct FollowedBy {
    QString script;        // the show's identity: the script's hash
    QString host;          // "10.0.0.5", "[::1]"
    quint16 port = 0;      // its own server
    Epoch epoch;           // this computer's last take-over when it followed
    bool operator==(const FollowedBy &) const = default;
};

// The settings record's "followedBy": [{"script", "host", "port", "epoch"}],
// newest first. A reader never fails: an entry it cannot read is left out.
QList<FollowedBy> followedByFromJson(const Json &json);
Json followedByJson(const QList<FollowedBy> &list);
// The list with `entry` first, in place of the same computer's entry for the
// same script; at most `keep` entries, so the record does not grow show after show.
QList<FollowedBy> remember(QList<FollowedBy> list, const FollowedBy &entry, int keep = 8);
// Those of one script.
QList<FollowedBy> forScript(const QList<FollowedBy> &list, const QString &script);

// Whether what a remembered computer's server says means it now holds this
// show: the same script, presented there as the main one after a take-over
// newer than this computer's last.
bool holdsTheShow(const FollowedBy &remembered, const QString &script, const std::optional<ShowIdentity> &identity,
                  const Mirrored &state);

// Whether a server lets in, without a code, a computer that asks from `peer`
// for the show of script `asked`: only the one(s) this server took the show
// from (`from`), only for its own script, only while it is the main one
// after a take-over.
bool letsReturn(const QString &asked, const QString &peer, const QString &script, const Epoch &epoch, bool following,
                const QStringList &from);

// Two ways of writing one address ("::ffff:10.0.0.5", "10.0.0.5", "[::1]").
bool sameHost(const QString &a, const QString &b);

} // namespace ombrel::remote::follow
