#pragma once
// OSC for the show: an input (the messages become the show's commands,
// answered to their sender) and an output (subscribers get every state and
// a heartbeat). The sockets live on a thread of their own (Listener); this
// object lives on the show's thread, and each message costs it one command.
#include "presentation/show/ShowOutput.h"
#include "remote/control/RemoteSettings.h"
#include "remote/control/ShowCommands.h"
#include "remote/control/osc/OscListener.h"
#include "remote/control/osc/OscRoutes.h"
#include "services/log/Logger.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <map>

class QThread;

namespace ombrel::remote::osc {

class Control : public QObject, public presentation::ShowOutput {
    Q_OBJECT
public:
    // `commands` must outlive this object.
    Control(ShowCommands &commands, OscSettings settings, app::Logger log, QObject *parent = nullptr);
    ~Control() override;

    // Starts listening; the reason in Portuguese when it could not (it is
    // logged too).
    QString start();
    void stop();
    bool listening() const { return m_listener != nullptr; }
    quint16 port() const { return m_port; }
    // Senders heard in the last minute and open TCP connections.
    int connectedCount() const;
    // "OSC 53100 · 2 ligados"; empty when not listening.
    QString footerText() const;

    QString name() const override { return QStringLiteral("OSC"); }
    void receive(const presentation::ShowState &state) override;

    static constexpr qint64 subscriptionMs = 60'000;

Q_SIGNALS:
    // A command from outside changed the show: "GO por OSC 127.0.0.1".
    void acted(const QString &text);
    void connectedChanged();

private:
    struct PeerState {
        Peer peer;
        quint16 replyPort = 0;
        bool authorised = false;
        bool deniedLogged = false;
        qint64 wrongAt = -1;          // the last wrong passcode
        bool subscribed = false;
        qint64 subscribedAt = 0;
        qint64 heardAt = 0;
    };
    static QString keyOf(const Peer &peer);
    void handle(const Peer &peer, const std::vector<Message> &messages);
    void answer(PeerState &p, const QString &path, const char *status, const Json &data);
    void sendTo(const PeerState &p, const QByteArray &packet);
    void closed(quint64 connection);
    void beat();

    ShowCommands &m_commands;
    OscSettings m_settings;
    app::Logger m_log;
    QThread *m_thread = nullptr;
    Listener *m_listener = nullptr;
    quint16 m_port = 0;
    std::map<QString, PeerState> m_peers;
    QTimer m_heartbeat;
    QElapsedTimer m_clock;
    quint64 m_seq = 0;
    int m_lastCount = 0;
};

} // namespace ombrel::remote::osc
