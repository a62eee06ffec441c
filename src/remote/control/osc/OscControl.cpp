/*
 * Runs the show from OSC messages and sends its state back to subscribers. The Listener works on a
 * second thread and posts its messages here; handle() finds the sender's record, checks its
 * authorisation, runs the command and answers. Replies, live states and heartbeats all leave
 * through sendTo(), which posts them back to the Listener's thread. The sender records are used
 * only on this object's thread, so they need no lock. start() builds the thread and its listener,
 * and stop() takes them down in reverse.
 */
#include "remote/control/osc/OscControl.h"

#include <QPointer>
#include <QThread>
#include <nlohmann/json.hpp>

namespace ombrel::remote::osc {

namespace {

QString commandWord(const Command &c)
{
    switch (c.kind) {
    case Command::Kind::Go: return QStringLiteral("GO");
    case Command::Kind::Back: return QStringLiteral("Voltar");
    case Command::Kind::Blackout: return QStringLiteral("Blackout");
    case Command::Kind::Cue: return QStringLiteral("Legenda %1").arg(c.number);
    case Command::Kind::Arm: return QStringLiteral("Próxima %1").arg(c.number);
    case Command::Kind::Mode: return QStringLiteral("Modo");
    case Command::Kind::Status: return QStringLiteral("Estado");
    }
    return {};
}

} // namespace

Control::Control(ShowCommands &commands, OscSettings settings, app::Logger log, QObject *parent)
    : QObject(parent), m_commands(commands), m_settings(std::move(settings)), m_log(log)
{
    // Every time kept in a sender's record is in milliseconds on this clock, which changes to the
    // system's date do not affect.
    m_clock.start();
    m_heartbeat.setInterval(1000);
    connect(&m_heartbeat, &QTimer::timeout, this, &Control::beat);
}

Control::~Control()
{
    stop();
}

QString Control::start()
{
    if (m_listener)
        return {};
    QHostAddress address;
    // Takes only a written address, not a host name. Failing here leaves nothing to undo, as no
    // thread exists yet.
    if (!address.setAddress(m_settings.address)) {
        const QString reason = QStringLiteral("OSC: «%1» não é um endereço deste computador").arg(m_settings.address);
        m_log.error(reason);
        return reason;
    }
    QList<QHostAddress> allowed;
    for (const QString &a : m_settings.allowed)
        if (QHostAddress h; h.setAddress(a.trimmed()))
            allowed << h;

    // The listener calls these on its own thread: they only post to this one.
    QPointer<Control> self(this);
    Listener::Handler handler;
    handler.messages = [self](const Peer &peer, std::vector<Message> messages) {
        QMetaObject::invokeMethod(
            self.data(), [self, peer, messages = std::move(messages)] {
                if (self)
                    self->handle(peer, messages);
            },
            Qt::QueuedConnection);
    };
    handler.closed = [self](quint64 connection) {
        QMetaObject::invokeMethod(self.data(), [self, connection] {
            if (self)
                self->closed(connection);
        }, Qt::QueuedConnection);
    };
    const app::Logger log = m_log;
    handler.warn = [self, log](const QString &text) {
        QMetaObject::invokeMethod(self.data(), [log, text] { log.warn(text); }, Qt::QueuedConnection);
    };

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("OSC"));
    // Made without a parent, because Qt does not move an object that has one to another thread.
    m_listener = new Listener(std::move(handler), allowed);
    m_listener->moveToThread(m_thread);
    m_thread->start();
    QString failure;
    Listener *listener = m_listener;
    // The sockets must be created on the thread that serves them. Blocking lets the lambda use
    // this function's locals by reference and gives start() the outcome to return. The port is
    // read back because a setting of 0 lets the system choose.
    QMetaObject::invokeMethod(listener, [&] {
        failure = listener->open(address, m_settings.port);
        m_port = listener->port();
    }, Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        m_log.error(failure);
        // Removes the listener and the thread again, so listening() is false and start() can be
        // tried once more.
        stop();
        return failure;
    }
    m_heartbeat.start();
    m_log.info(QStringLiteral("OSC a escutar em %1 porta %2 (UDP e TCP)%3")
                   .arg(m_settings.address)
                   .arg(m_port)
                   .arg(m_settings.passcode.none() ? QStringLiteral(", sem código") : QString()));
    return {};
}

// The listener is deleted on its own thread, where its sockets and timer live, and so while that
// thread's event loop still runs. Only then is the loop told to quit and the thread waited for.
// Blocking cannot lock the two threads together, since the listener's handlers only post to this
// one. Calling it twice does no harm.
void Control::stop()
{
    m_heartbeat.stop();
    if (m_listener) {
        Listener *listener = m_listener;
        // Cleared first, so sendTo() and handle() do nothing from here on.
        m_listener = nullptr;
        QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    }
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // Passcodes given and subscriptions are forgotten too; after a restart each sender begins
    // anew.
    m_peers.clear();
}

// A TCP peer is its connection, so what one connection is allowed does not carry over to another.
// closed() builds the same "tcp:" key and must change together with this.
QString Control::keyOf(const Peer &peer)
{
    // A UDP sender is its address: desks and scripts send each message from
    // a new port.
    return peer.tcp() ? QStringLiteral("tcp:%1").arg(peer.connection) : QStringLiteral("udp:") + peer.name();
}

int Control::connectedCount() const
{
    const qint64 now = m_clock.elapsed();
    int n = 0;
    // A UDP sender last heard 59,999 ms ago still counts; at 60,000 it does not.
    for (const auto &[key, p] : m_peers)
        if (p.peer.tcp() || now - p.heardAt < subscriptionMs)
            ++n;
    return n;
}

QString Control::footerText() const
{
    if (!m_listener)
        return {};
    const int n = connectedCount();
    return QStringLiteral("OSC %1 · %2").arg(m_port).arg(n == 1 ? QStringLiteral("1 ligado") : QStringLiteral("%1 ligados").arg(n));
}

void Control::sendTo(const PeerState &p, const QByteArray &packet)
{
    if (!m_listener || packet.isEmpty())
        return;
    // Peer, port and packet are copied, because the record may be gone by the time the lambda runs
    // on the other thread. A replyPort of 0 means none was asked for.
    Listener *listener = m_listener;
    const Peer peer = p.peer;
    const quint16 port = p.replyPort ? p.replyPort : p.peer.port;
    QMetaObject::invokeMethod(listener, [listener, peer, port, packet] { listener->send(peer, port, packet); },
                              Qt::QueuedConnection);
}

// The path comes from the sender, so it is cut to 256 characters before being sent back. The
// replace handler makes dump() substitute invalid UTF-8 where it would otherwise throw.
void Control::answer(PeerState &p, const QString &path, const char *status, const Json &data)
{
    const QString shown = path.left(256);
    const Json reply{{"address", shown.toStdString()}, {"status", status}, {"data", data}};
    sendTo(p, pack(replyPath(shown), QByteArray::fromStdString(reply.dump(-1, ' ', false, Json::error_handler_t::replace))));
}

void Control::handle(const Peer &peer, const std::vector<Message> &messages)
{
    // Messages posted before stop() can still arrive after it.
    if (!m_listener)
        return;
    const QString key = keyOf(peer);
    // An existing record is kept as it is, with its authorisation and subscription. References
    // into a std::map stay valid when other senders are added.
    auto [it, fresh] = m_peers.try_emplace(key, PeerState{peer});
    PeerState &p = it->second;
    if (!p.peer.tcp())
        p.peer.port = peer.port;   // replies go to the port it last sent from, unless it asked for one
    p.heardAt = m_clock.elapsed();
    const QString source = QStringLiteral("OSC ") + peer.name();
    const bool open = m_settings.passcode.none();

    for (const Message &m : messages) {
        const Request r = route(m);
        if (r.kind == Request::Kind::ReplyPort) {
            // Set before answering, so this reply already goes to the new port.
            p.replyPort = quint16(r.port);
            answer(p, m.path, "ok", Json{{"replyPort", r.port}});
            continue;
        }
        if (r.kind == Request::Kind::Connect) {
            const qint64 now = m_clock.elapsed();
            // One guess a second per sender.
            const bool tooSoon = p.wrongAt >= 0 && now - p.wrongAt < 1000;
            // A try made too soon fails even with the right code, and it restarts the wait. After
            // a wrong code at 5,000 ms, a right one at 5,400 is denied and the next can pass from
            // 6,400. wrongAt is -1 until the first denial.
            if (!tooSoon && m_settings.passcode.matches(r.passcode)) {
                p.authorised = true;
                p.deniedLogged = false;
                m_log.info(QStringLiteral("OSC: %1 ligado").arg(peer.name()));
                answer(p, m.path, "ok", m_commands.show() ? stateJson(m_commands.show()->state()) : Json(nullptr));
            } else {
                p.wrongAt = now;
                // One warning per sender until it gives the right code, though each attempt still
                // gets its answer.
                if (!p.deniedLogged)
                    m_log.warn(QStringLiteral("OSC: código errado de %1").arg(peer.name()));
                p.deniedLogged = true;
                answer(p, m.path, "denied", "código errado");
            }
            continue;
        }
        // Subscribing needs the passcode as well as commands do; only replyPort and connect are
        // handled before this point.
        if (!open && !p.authorised) {
            if (!p.deniedLogged)
                m_log.warn(QStringLiteral("OSC: comandos de %1 recusados: não deu o código com /ombrel/connect").arg(peer.name()));
            p.deniedLogged = true;
            answer(p, m.path, "denied", "sem autorização: envie primeiro /ombrel/connect com o código");
            continue;
        }
        // ReplyPort and Connect have already left through `continue` and do not reach this switch.
        switch (r.kind) {
        case Request::Kind::Unknown:
            answer(p, m.path, "error", "endereço desconhecido");
            break;
        case Request::Kind::Invalid:
            answer(p, m.path, "error", r.reason.toStdString());
            break;
        case Request::Kind::Subscribe:
            p.subscribed = r.on;
            // Subscribing again renews the 60 seconds, and the answer carries the current state,
            // so a new subscriber need not wait for the next change.
            p.subscribedAt = m_clock.elapsed();
            answer(p, m.path, "ok", m_commands.show() ? stateJson(m_commands.show()->state()) : Json(nullptr));
            break;
        case Request::Kind::Command: {
            const Answer a = m_commands.run(r.command, source);
            answer(p, m.path, statusKey(a.status), a.ok() ? a.data : Json(a.reason().toStdString()));
            // Asking for the status changes nothing in the show, so it is not announced.
            if (a.ok() && r.command.kind != Command::Kind::Status)
                Q_EMIT acted(QStringLiteral("%1 por %2").arg(commandWord(r.command), source));
            break;
        }
        default:
            break;
        }
    }
    // `fresh` alone would miss a UDP sender that returns after a silent minute: its record may
    // still exist, but it had stopped counting.
    if (fresh || connectedCount() != m_lastCount) {
        m_lastCount = connectedCount();
        Q_EMIT connectedChanged();
    }
}

void Control::receive(const presentation::ShowState &state)
{
    // Kept even with no subscribers, so the heartbeat carries the latest number.
    m_seq = state.seq;
    QByteArray packet;
    for (auto &[key, p] : m_peers) {
        if (!p.subscribed)
            continue;
        // Built for the first subscriber and shared by the rest; with none, no JSON is made.
        if (packet.isEmpty())
            packet = pack(QByteArrayLiteral("/ombrel/live"), QByteArray::fromStdString(stateJson(state).dump(
                                                                 -1, ' ', false, Json::error_handler_t::replace)));
        sendTo(p, packet);
    }
}

void Control::closed(quint64 connection)
{
    m_peers.erase(QStringLiteral("tcp:%1").arg(connection));
    m_lastCount = connectedCount();
    Q_EMIT connectedChanged();
}

void Control::beat()
{
    const qint64 now = m_clock.elapsed();
    QByteArray packet;
    for (auto &[key, p] : m_peers) {
        // Only UDP subscriptions run out, as a TCP one ends with its connection. One made at
        // 10,000 ms ends at the first beat from 70,000 on.
        if (p.subscribed && !p.peer.tcp() && now - p.subscribedAt >= subscriptionMs) {
            p.subscribed = false;
            m_log.info(QStringLiteral("OSC: a subscrição de %1 acabou (não foi renovada em 60 s)").arg(p.peer.name()));
        }
        if (!p.subscribed)
            continue;
        if (packet.isEmpty())
            packet = pack(QByteArrayLiteral("/ombrel/heartbeat"), QByteArray::fromStdString(Json{{"seq", m_seq}}.dump()));
        sendTo(p, packet);
    }
    // A UDP sender is forgotten once silent for a minute and not subscribed, unless it gave the
    // passcode: it keeps its record, so it need not connect again.
    std::erase_if(m_peers, [now](const auto &entry) {
        const PeerState &p = entry.second;
        return !p.peer.tcp() && !p.subscribed && now - p.heardAt >= subscriptionMs && !p.authorised;
    });
    // The count can fall through time alone, with no message to prompt handle().
    if (connectedCount() != m_lastCount) {
        m_lastCount = connectedCount();
        Q_EMIT connectedChanged();
    }
}

} // namespace ombrel::remote::osc
