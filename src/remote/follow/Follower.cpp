/*
 * Keeps one WebSocket to the main computer, opening a new one after each loss, and turns its
 * messages into signals. start() sets two repeating timers going and opens the socket; the hello
 * goes out on connection, and the identity that answers it marks the link as up. Identity, beat,
 * pong and mirrored state messages reset the silence that check() holds against the rule. Silence
 * is measured on a monotonic clock, delay on the two wall clocks with their offset taken out. A
 * refusal ends the retries until start() is called again.
 */
#include "remote/follow/Follower.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

namespace ombrel::remote::follow {

namespace {

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

Follower::Follower(Options options, app::Logger log, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_log(std::move(log))
{
    m_clock.start();
    m_retry.setSingleShot(true);
    m_retry.setInterval(m_options.retryMs);
    connect(&m_retry, &QTimer::timeout, this, &Follower::open);
    // Half a heartbeat, but at least 20 ms: with beatMs at 250 the silence is looked at every 125
    // ms, so it is told at most about that long after the limit.
    m_tick.setInterval(int(qMax<qint64>(20, m_options.rule.beatMs / 2)));
    connect(&m_tick, &QTimer::timeout, this, &Follower::check);
    m_ping.setInterval(m_options.pingMs);
    connect(&m_ping, &QTimer::timeout, this, [this] {
        if (m_linked)
            m_socket->sendTextMessage(compact({{QStringLiteral("type"), QStringLiteral("ping")}, {QStringLiteral("t"), double(wall())}}));
    });
}

Follower::~Follower()
{
    // A follower that is still linked emits linkedChanged(false) from here, so its listeners must
    // be able to take it while this object is going away.
    stop();
}

qint64 Follower::now() const
{
    return m_options.nowMs ? m_options.nowMs() : m_clock.elapsed();
}

qint64 Follower::wall() const
{
    return m_options.wallMs ? m_options.wallMs() : QDateTime::currentMSecsSinceEpoch();
}

void Follower::start()
{
    if (m_running)
        return;
    m_running = true;
    m_tick.start();
    m_ping.start();
    open();
}

void Follower::stop()
{
    m_running = false;
    m_retry.stop();
    m_tick.stop();
    m_ping.stop();
    // Disconnected first, so that abort() cannot run the handler that logs a lost link.
    // deleteLater because stop() may be called from a slot that one of this socket's own signals
    // set off.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.release()->deleteLater();
    }
    // The socket's handler is already cut off, so the change is told here; a second stop() tells
    // nothing.
    if (m_linked) {
        m_linked = false;
        Q_EMIT linkedChanged(false);
    }
}

void Follower::open()
{
    if (!m_running)
        return;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.release()->deleteLater();
    }
    m_socket = std::make_unique<QWebSocket>();
    QWebSocket *socket = m_socket.get();
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        // Small messages one after the other: without this the system holds
        // each back until the last one is acknowledged.
        for (QAbstractSocket *tcp : socket->findChildren<QAbstractSocket *>())
            tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QJsonObject hello{{QStringLiteral("type"), QStringLiteral("hello")}};
        // The script is offered only when there is no code: with both set, the code wins.
        if (m_options.code.isEmpty() && !m_options.script.isEmpty()) {
            hello.insert(QStringLiteral("page"), QStringLiteral("regresso"));
            hello.insert(QStringLiteral("script"), m_options.script);
        } else {
            hello.insert(QStringLiteral("page"), QStringLiteral("seguir"));
            hello.insert(QStringLiteral("code"), m_options.code);
        }
        if (m_options.backPort != 0)
            hello.insert(QStringLiteral("back"), QJsonObject{{QStringLiteral("port"), m_options.backPort},
                                                             {QStringLiteral("code"), m_options.backCode}});
        socket->sendTextMessage(compact(hello));
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &Follower::onText);
    connect(socket, &QWebSocket::disconnected, this, [this] {
        // An attempt that never got an identity ends here too: it is neither logged nor signalled,
        // but it starts the retry timer just like a lost link.
        if (m_linked) {
            m_linked = false;
            m_log.warn(QStringLiteral("Ligação ao computador principal perdida"), m_options.host);
            Q_EMIT linkedChanged(false);
        }
        if (m_running)
            m_retry.start();
    });
    socket->open(QUrl(QStringLiteral("ws://%1:%2/ws").arg(m_options.host).arg(m_options.port)));
}

void Follower::heard()
{
    m_lastHeard = now();
    m_toldSilent = false;
}

qint64 Follower::silentForMs() const
{
    return m_lastHeard < 0 ? -1 : now() - m_lastHeard;
}

void Follower::onText(const QString &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("refused")) {
        const QString reason = o.value(QStringLiteral("reason")).toString();
        m_log.warn(QStringLiteral("O computador principal recusou seguir: ") + reason, m_options.host);
        // A wrong code stays wrong: no point asking again and again.
        m_running = false;
        m_retry.stop();
        Q_EMIT refused(reason);
        return;
    }
    if (type == QLatin1String("identity")) {
        heard();
        // Any identity message makes the link, even one that identityFromJson cannot read; a later
        // one on the same link renews m_identity without telling linkedChanged again.
        if (!m_linked) {
            m_linked = true;
            m_log.info(QStringLiteral("A seguir o computador principal"), m_options.host);
            Q_EMIT linkedChanged(true);
        }
        if (auto identity = identityFromJson(o)) {
            m_identity = identity;
            Q_EMIT identityReceived(*identity);
        }
        return;
    }
    if (type == QLatin1String("beat")) {
        heard();
        return;
    }
    if (type == QLatin1String("pong")) {
        heard();
        const qint64 sent = qint64(o.value(QStringLiteral("t")).toDouble());
        const qint64 back = wall();
        const qint64 server = qint64(o.value(QStringLiteral("serverMs")).toDouble());
        // Takes the server's time as read halfway through the round trip: sent 1000, back 1040,
        // server 5020 gives 5020 - 1020 = 4000. Without a "t", or when this clock was set back
        // meanwhile, the earlier offset stays.
        if (sent > 0 && back >= sent) {
            m_offset = server - (sent + back) / 2;
            m_offsetKnown = true;
        }
        return;
    }
    if (type == QLatin1String("state")) {
        std::optional<Mirrored> m = mirroredFromJson(o);
        // Returns before heard(): a state that is not meant for followers does not break the
        // silence.
        if (!m)
            return;
        heard();
        // With an offset of 4000, a state stamped 6000 left at 2000 by this clock; arriving at
        // 2015 it took 15 ms. An offset slightly out could give a negative delay, hence the floor
        // at 0. Until the first pong the clocks are compared as they are.
        m_delay = qMax<qint64>(0, wall() - (m->serverMs - (m_offsetKnown ? m_offset : 0)));
        m_last = m;
        Q_EMIT mirrored(*m);
    }
}

void Follower::check()
{
    if (m_toldSilent || !m_options.rule.silent(m_lastHeard, now(), m_last.has_value()))
        return;
    // Set before the signal and cleared by heard(), so one silence is told once and the next
    // message arms it again.
    m_toldSilent = true;
    Q_EMIT silent();
}

void Follower::sendTakeOver(const Epoch &epoch)
{
    // Not queued: without an open connection the take-over is simply not sent, and the caller is
    // not told.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("takeover")}, {QStringLiteral("epoch"), epochJson(epoch)}};
    if (m_options.backPort != 0) {
        o.insert(QStringLiteral("port"), m_options.backPort);
        o.insert(QStringLiteral("code"), m_options.backCode);
    }
    m_socket->sendTextMessage(compact(o));
    // Pushes the message out now, since a stop() right after would abort the socket with whatever
    // is still buffered.
    m_socket->flush();
}

} // namespace ombrel::remote::follow
