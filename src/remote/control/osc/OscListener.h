#pragma once
// The sockets of OSC, on a thread of their own: UDP and TCP (SLIP framed)
// on one chosen address and port. Everything that arrives is checked here
// (size, allowed senders, the rate) and read with liblo before the messages
// go to `Handler::messages`, which runs on this thread and must only hand
// them on (queued) to whoever acts on them. Nothing here touches the show.
#include "remote/control/osc/OscWire.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <functional>
#include <map>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace ombrel::remote::osc {

// Who sent a message: a UDP sender by its address (and the port it sent
// from), a TCP sender by its connection.
struct Peer {
    QHostAddress host;
    quint16 port = 0;
    quint64 connection = 0;   // 0 for UDP
    bool tcp() const { return connection != 0; }
    // "127.0.0.1", "127.0.0.1 (TCP)"
    QString name() const;
};

class Listener : public QObject {
    Q_OBJECT
public:
    struct Handler {
        // The messages of one packet, on this thread.
        std::function<void(const Peer &, std::vector<Message>)> messages;
        // A TCP connection ended, on this thread.
        std::function<void(quint64 connection)> closed;
        // Something to log (drops, refusals), at most once a second per kind, on this thread.
        std::function<void(const QString &)> warn;
    };
    // `allowed`: the only senders listened to; empty: any.
    Listener(Handler handler, QList<QHostAddress> allowed, QObject *parent = nullptr);
    ~Listener() override;

    // Binds both sockets; the reason in Portuguese when either fails. Call
    // on this object's thread.
    QString open(const QHostAddress &address, quint16 port);
    quint16 port() const;
    // Sends one packet to `peer` (UDP: to its host at `udpPort`). Call on
    // this object's thread.
    void send(const Peer &peer, quint16 udpPort, const QByteArray &packet);

    // Packets looked at per second; the rest are dropped and counted.
    static constexpr int ratePerSecond = 300;
    static constexpr int maxConnections = 32;

private:
    void readUdp();
    void accept();
    void readTcp(QTcpSocket *socket);
    void take(const Peer &peer, const QByteArray &packet);
    bool allowed(const QHostAddress &host);
    void report();

    Handler m_handler;
    QList<QHostAddress> m_allowed;
    QUdpSocket *m_udp = nullptr;
    QTcpServer *m_tcp = nullptr;
    struct Connection {
        QTcpSocket *socket;
        // Told by the first byte: a size starts with 0, which no OSC packet
        // or SLIP frame does. Replies go back the same way.
        enum class Framing { Unknown, Slip, Length } framing = Framing::Unknown;
        SlipDecoder slip;
        LengthDecoder length;
    };
    std::map<quint64, Connection> m_connections;
    quint64 m_nextConnection = 1;
    QTimer *m_reportTimer = nullptr;
    QElapsedTimer m_window;
    int m_taken = 0;           // in this second
    int m_overRate = 0;        // since the last report
    int m_unread = 0;          // packets liblo refused, since the last report
    QString m_lastUnread;
    int m_refused = 0;         // senders not allowed, since the last report
    QSet<QString> m_refusedHosts;
    int m_tooLarge = 0;
};

} // namespace ombrel::remote::osc
