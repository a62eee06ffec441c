#pragma once
// A second computer that follows the show and takes over, composed: while a
// presentation runs it can follow another computer's (from the menu or the
// start's flags), mirror its console with its own outputs dark, take the
// show at the step on air by one key, a button or, by choice, when the main
// one goes silent, and give the show back to a newer take-over.
#include "remote/follow/FollowStart.h"
#include "remote/follow/Returning.h"
#include "remote/follow/ShowIdentity.h"
#include "remote/follow/TakeOver.h"
#include "remote/network/NetworkServer.h"
#include "services/log/Logger.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QToolButton;

namespace ombrel::editor {
class ActionTable;
}
namespace ombrel::presentation {
class Profiles;
}
namespace ombrel::remote {
class ShowCommands;
}
namespace ombrel::remote::follow {
class Follower;
struct Mirrored;
}

namespace ombrel::app {

struct Services;
class Presenting;

class ShowFollow : public QObject {
    Q_OBJECT
public:
    ShowFollow(Services &services, Presenting &presenting, presentation::Profiles &profiles,
               std::optional<remote::follow::FollowStart> start, QObject *parent = nullptr);
    ~ShowFollow() override;

    void defineActions(editor::ActionTable &actions);
    // The show's other inputs (OSC, MIDI, the remote page), kept still while following. Not owned.
    void setCommands(remote::ShowCommands *commands) { m_commands = commands; }

    bool following() const { return m_following; }
    remote::follow::Follower *follower() const { return m_follower.get(); }
    const remote::follow::Epoch &epoch() const { return m_epoch; }
    // What differs from the main one's show, as last compared.
    const QStringList &differences() const { return m_differences; }
    // While presenting: follows the computer `start` names. `watchOnly`: the
    // link is opened but this computer stays the main one until what it
    // hears there shows a newer take-over.
    void follow(const remote::follow::FollowStart &start, bool watchOnly = false);
    // Makes this computer the main one at the state it mirrored.
    void takeOver(bool automatic);

Q_SIGNALS:
    void followingChanged(bool following);

private:
    void started();
    void ending();
    // Started again after a take-over: asks the computers that followed this
    // show whether one holds it now, with the screens kept dark meanwhile.
    void askWhoHoldsTheShow();
    void holderFound(remote::follow::Follower *follower, const remote::follow::Mirrored &state);
    void endAsking();
    void remember(const remote::NetworkServer::FollowerPeer &peer);
    void rememberEpoch();
    void wire(remote::follow::Follower *follower);
    void ask();
    void mirrored(const remote::follow::Mirrored &state);
    void compare(const remote::follow::ShowIdentity &main);
    void setFollowing(bool on);
    void tellServer();
    void yieldTo(const remote::follow::Epoch &epoch, const remote::NetworkServer::FollowerPeer &peer);
    void showHeader();
    bool filterKey(QKeyEvent *key);

    Services &m_services;
    Presenting &m_presenting;
    presentation::Profiles &m_profiles;
    Logger m_log;
    std::optional<remote::follow::FollowStart> m_start;   // from the flags: every presentation follows
    remote::follow::FollowStart m_current;
    std::unique_ptr<remote::follow::Follower> m_follower;
    remote::ShowCommands *m_commands = nullptr;
    bool m_following = false;
    bool m_differ = false;
    QString m_name;                        // this computer's, in the epochs
    remote::follow::Epoch m_epoch;
    remote::follow::ShowIdentity m_identity;
    QStringList m_differences;
    QString m_refusal;                     // the main one's reason for refusing this one
    QString m_note;                        // "tomou o lugar de 10.0.0.5 às 21:04:05"
    qint64 m_lastNotice = -1;
    int m_mirrors = 0;
    QTimer m_header;
    QElapsedTimer m_clock;
    QPointer<QToolButton> m_button;
    // While asking who holds the show: one link to each computer remembered.
    std::vector<std::unique_ptr<remote::follow::Follower>> m_asking;
    int m_askAnswered = 0;
    QTimer m_askLimit;
};

// From the start's flags (--follow ADDR:PORT …); none when they do not ask
// for it or are wrong (said on the error output and in the log).
std::optional<remote::follow::FollowStart> followFromArguments(const QStringList &arguments, Logger log);

} // namespace ombrel::app
