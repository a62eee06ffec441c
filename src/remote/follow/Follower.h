#pragma once
// The follower's side of the link: a WebSocket to the main computer's local
// network server, let in with its stage code, that keeps the last state it
// mirrored, hears the heartbeat, measures the delay of each message and
// tells when the main one has gone silent. It does not touch the show: the
// caller takes each state into its own. No widgets.
#include "remote/follow/FollowWire.h"
#include "remote/follow/ShowIdentity.h"
#include "remote/follow/TakeOver.h"
#include "services/log/Logger.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace ombrel::remote::follow {

class Follower : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString host;                   // as typed: "10.0.0.5", "[::1]"
        quint16 port = 8765;
        QString code;                   // the main one's stage code
        // Without a code: a main computer that comes back asks to follow the
        // show of this script (its identity's hash) as the one it was taken from.
        QString script;
        SilenceRule rule;
        int retryMs = 500;              // between two connection attempts
        int pingMs = 1000;              // to keep the two clocks' difference known
        // The way back to this computer, told to the main one so that it can
        // follow this one after a take-over; port 0: none.
        quint16 backPort = 0;
        QString backCode;
        std::function<qint64()> nowMs;  // monotonic; none: a clock of its own
        std::function<qint64()> wallMs; // none: the system's
    };

    explicit Follower(Options options, app::Logger log = {}, QObject *parent = nullptr);
    ~Follower() override;

    const Options &options() const { return m_options; }
    // "10.0.0.5", as the header shows it.
    QString mainName() const { return m_options.host; }
    void start();
    void stop();
    bool linked() const { return m_linked; }
    const std::optional<Mirrored> &last() const { return m_last; }
    const std::optional<ShowIdentity> &mainIdentity() const { return m_identity; }
    // The delay of the last state, from the main's sending to its arrival
    // here (the two clocks' difference taken out); -1 before the first.
    qint64 delayMs() const { return m_delay; }
    // Since the last message of any kind; -1 before the first.
    qint64 silentForMs() const;
    // Tells the main one its show was taken over at `epoch`.
    void sendTakeOver(const Epoch &epoch);
    // Looks at the silence now (also done by its own timer).
    void check();

Q_SIGNALS:
    void linkedChanged(bool linked);
    void identityReceived(const ShowIdentity &identity);
    void mirrored(const Mirrored &state);
    // The main one let this computer in no more ("Código errado ou antigo…").
    void refused(const QString &reason);
    // Nothing came for the rule's limit after a mirrored state; once per silence.
    void silent();

private:
    void open();
    void onText(const QString &text);
    void heard();
    qint64 now() const;
    qint64 wall() const;

    Options m_options;
    app::Logger m_log;
    std::unique_ptr<QWebSocket> m_socket;
    QTimer m_retry;
    QTimer m_tick;
    QTimer m_ping;
    QElapsedTimer m_clock;
    bool m_running = false;
    bool m_linked = false;
    bool m_toldSilent = false;
    qint64 m_lastHeard = -1;
    qint64 m_offset = 0;       // the main's wall clock minus this one's
    bool m_offsetKnown = false;
    qint64 m_delay = -1;
    std::optional<Mirrored> m_last;
    std::optional<ShowIdentity> m_identity;
};

} // namespace ombrel::remote::follow
