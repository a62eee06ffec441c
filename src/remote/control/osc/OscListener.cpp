/*
 * Receives OSC packets over UDP and TCP on one port number and sends the replies. Both paths check
 * the sender against the allowed list and meet in take(), which limits rate and size, unpacks, and
 * passes messages to the handler. TCP bytes first go through the framing decoder of their
 * connection. Whatever is dropped is only counted; report() turns the counts into warnings once a
 * second. The sockets and the timer are created in open(), so it must run on the thread that will
 * serve them.
 */
#include "remote/control/osc/OscListener.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace ombrel::remote::osc {

QString Peer::name() const
{
    QString h = host.toString();
    // An IPv4 sender seen through an IPv6 socket is shown in its IPv4 form. Control builds its UDP
    // keys from this name, so both forms lead to one record.
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        bool ok = false;
        const QHostAddress v4(host.toIPv4Address(&ok));
        if (ok)
            h = v4.toString();
    }
    return tcp() ? h + QStringLiteral(" (TCP)") : h;
}

Listener::Listener(Handler handler, QList<QHostAddress> allowed, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_allowed(std::move(allowed))
{
}

Listener::~Listener()
{
    // Taken out first: an aborted socket says it disconnected at once.
    const auto connections = std::move(m_connections);
    m_connections.clear();
    for (const auto &[id, c] : connections) {
        // Disconnected before the abort, so the handler is not told of closures during
        // destruction.
        c.socket->disconnect(this);
        c.socket->abort();
    }
}

QString Listener::open(const QHostAddress &address, quint16 port)
{
    // Port 0 asks for any free port: TCP takes the one UDP got, and when
    // another program holds that one for TCP, UDP tries another.
    const int attempts = port == 0 ? 20 : 1;
    // With port 0, UDP might get 50123; if TCP cannot have 50123, both sockets are discarded and a
    // new pair is tried, up to 20 times. A fixed port gets one try, and a failed UDP bind ends the
    // search at once.
    for (int attempt = 1;; ++attempt) {
        delete m_udp;
        delete m_tcp;
        m_tcp = nullptr;
        m_udp = new QUdpSocket(this);
        if (!m_udp->bind(address, port))
            return QStringLiteral("OSC: não foi possível escutar em %1 porta %2 (UDP): %3")
                .arg(address.toString())
                .arg(port)
                .arg(m_udp->errorString());
        const quint16 got = m_udp->localPort();
        m_tcp = new QTcpServer(this);
        m_tcp->setMaxPendingConnections(maxConnections);
        if (m_tcp->listen(address, got))
            break;
        if (attempt >= attempts)
            return QStringLiteral("OSC: não foi possível escutar em %1 porta %2 (TCP): %3")
                .arg(address.toString())
                .arg(got)
                .arg(m_tcp->errorString());
    }
    // Connected only once both sockets are open, so a pair that was given up delivers nothing.
    connect(m_udp, &QUdpSocket::readyRead, this, &Listener::readUdp);
    connect(m_tcp, &QTcpServer::newConnection, this, &Listener::accept);
    m_reportTimer = new QTimer(this);
    m_reportTimer->setInterval(1000);
    connect(m_reportTimer, &QTimer::timeout, this, &Listener::report);
    m_reportTimer->start();
    m_window.start();
    return {};
}

quint16 Listener::port() const
{
    return m_udp ? m_udp->localPort() : 0;
}

bool Listener::allowed(const QHostAddress &host)
{
    if (m_allowed.isEmpty())
        return true;
    for (const QHostAddress &a : m_allowed)
        if (a.isEqual(host, QHostAddress::TolerantConversion))
            return true;
    ++m_refused;
    m_refusedHosts.insert(host.toString());
    return false;
}

void Listener::readUdp()
{
    // Reads until none is left, because readyRead is not emitted again while datagrams are still
    // waiting.
    while (m_udp->hasPendingDatagrams()) {
        // One byte over the limit, so that an oversized datagram is seen as too large by take()
        // and not cut down to one that looks whole.
        const QNetworkDatagram d = m_udp->receiveDatagram(maxPacket + 1);
        if (!d.isValid())
            continue;
        if (!allowed(d.senderAddress()))
            continue;
        take(Peer{d.senderAddress(), quint16(d.senderPort()), 0}, d.data());
    }
}

void Listener::accept()
{
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        if (!allowed(socket->peerAddress()) || m_connections.size() >= size_t(maxConnections)) {
            // Turned away before it has an entry or a signal connected, so the handler hears
            // nothing of it.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Numbers are not reused, so a late closure cannot be taken for a newer connection's.
        const quint64 id = m_nextConnection++;
        m_connections.emplace(id, Connection{socket, {}});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readTcp(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id, socket] {
            m_connections.erase(id);
            // Deleted later because this runs inside the socket's own signal.
            socket->deleteLater();
            if (m_handler.closed)
                m_handler.closed(id);
        });
    }
}

void Listener::readTcp(QTcpSocket *socket)
{
    for (auto &[id, c] : m_connections) {
        if (c.socket != socket)
            continue;
        // Read in slices so one connection pouring bytes cannot hold the thread.
        const QByteArray bytes = socket->read(256 * 1024);
        // The first byte settles the framing for the whole connection. A four-byte length of 20
        // begins 00 00 00 14, while a SLIP stream begins with its END mark or with the packet
        // itself.
        if (c.framing == Connection::Framing::Unknown && !bytes.isEmpty())
            c.framing = bytes.front() == '\0' ? Connection::Framing::Length : Connection::Framing::Slip;
        std::vector<QByteArray> packets;
        if (c.framing == Connection::Framing::Slip) {
            // The decoder keeps a running total, so only what this slice added is counted.
            const int before = c.slip.tooLarge();
            packets = c.slip.feed(bytes);
            m_tooLarge += c.slip.tooLarge() - before;
        } else {
            packets = c.length.feed(bytes);
            if (c.length.broken()) {
                ++m_tooLarge;
                // After a bad length there is no telling where the next packet starts, so the
                // connection is given up. The abort erases its entry at once through the
                // disconnected handler; `c` must not be touched afterwards.
                socket->abort();
                return;
            }
        }
        const Peer peer{socket->peerAddress(), socket->peerPort(), id};
        for (const QByteArray &p : packets)
            take(peer, p);
        // Bytes already buffered may bring no new readyRead, so the rest is read on the next turn
        // of the event loop, after other waiting events. The socket is looked up again because it
        // may have closed in between.
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, this, [this, socket] {
                for (auto &[i, k] : m_connections)
                    if (k.socket == socket)
                        return readTcp(socket);
            });
        return;
    }
}

void Listener::take(const Peer &peer, const QByteArray &packet)
{
    // The allowance is shared by all senders and starts afresh with the first packet after a full
    // second. Oversized and unreadable packets use it up too.
    if (m_window.elapsed() >= 1000) {
        m_window.restart();
        m_taken = 0;
    }
    if (m_taken >= ratePerSecond) {
        ++m_overRate;
        return;
    }
    ++m_taken;
    if (packet.size() > maxPacket) {
        ++m_tooLarge;
        return;
    }
    Unpacked u = unpack(packet);
    if (!u.dropped.isEmpty()) {
        ++m_unread;
        m_lastUnread = u.dropped;
    }
    // A packet may be partly readable: what was dropped is counted, and the messages that were
    // read still go on.
    if (!u.messages.empty() && m_handler.messages)
        m_handler.messages(peer, std::move(u.messages));
}

void Listener::send(const Peer &peer, quint16 udpPort, const QByteArray &packet)
{
    // The reply uses the framing the peer itself used, and one with 1 MB or more unsent loses the
    // packet. udpPort matters only for UDP.
    if (peer.tcp()) {
        const auto it = m_connections.find(peer.connection);
        // A peer that does not read its replies is not waited for.
        if (it != m_connections.end() && it->second.socket->bytesToWrite() < 1024 * 1024)
            it->second.socket->write(it->second.framing == Connection::Framing::Length ? lengthEncode(packet)
                                                                                      : slipEncode(packet));
        return;
    }
    if (m_udp)
        m_udp->writeDatagram(packet, peer.host, udpPort);
}

// However many packets are dropped, each cause gives at most one line a second.
void Listener::report()
{
    if (!m_handler.warn)
        return;
    if (m_overRate > 0)
        m_handler.warn(QStringLiteral("OSC: %1 pacotes ignorados (mais de %2 por segundo)").arg(m_overRate).arg(ratePerSecond));
    if (m_unread > 0)
        m_handler.warn(QStringLiteral("OSC: %1 pacotes ignorados (%2)").arg(m_unread).arg(m_lastUnread));
    if (m_tooLarge > 0)
        m_handler.warn(QStringLiteral("OSC: %1 pacotes ignorados (mais de 64 KB)").arg(m_tooLarge));
    if (m_refused > 0) {
        // Sorted because the set has no fixed order; five hosts at most are named, while the count
        // covers every refusal, TCP connections included.
        QStringList hosts(m_refusedHosts.begin(), m_refusedHosts.end());
        hosts.sort();
        m_handler.warn(QStringLiteral("OSC: %1 pacotes de quem não está na lista de permitidos (%2)")
                           .arg(m_refused)
                           .arg(hosts.mid(0, 5).join(QStringLiteral(", "))));
    }
    // Reset together, so each report covers only the time since the one before.
    m_overRate = m_unread = m_tooLarge = m_refused = 0;
    m_refusedHosts.clear();
}

} // namespace ombrel::remote::osc
