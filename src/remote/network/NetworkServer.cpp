/*
 * Serves the pages' files over HTTP and keeps one Client for each accepted WebSocket until it
 * disconnects. A socket starts with no role; onMessage() takes only a hello from it, then admit()
 * gives it a role or refuse() turns it away. receive() stores the show's texts and marks clients
 * pending; flush() and each socket's bytesWritten then lead to sendLatest(), which writes the
 * newest text. Followers also get the show's identity and a heartbeat. refuse() only begins a
 * close: drop() removes the entry once the socket is gone, and m_admitted must follow each change
 * of role.
 */
#include "remote/network/NetworkServer.h"

#include "remote/follow/FollowWire.h"
#include "remote/follow/Returning.h"
#include "remote/network/PageFiles.h"
#include "remote/network/StateJson.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

namespace ombrel::remote {

namespace {

// Close codes the pages tell apart: a code that no longer opens anything is
// not tried again; a full server or a hurried page is.
constexpr int closeCode = 4001;
constexpr int closeFull = 4003;
constexpr int closeHello = 4004;
constexpr int closeRate = 4008;

// The address without the port, so a page that reconnects from another port keeps its count of
// wrong PINs in m_tries.
QString peerOf(const QWebSocket *socket)
{
    return socket->peerAddress().toString();
}

// Every state is one small message, and a follower's heartbeat another:
// with Nagle's rule a message waits for the acknowledgement of the one
// before (up to 40 ms on Linux). Sent at once instead.
class LowDelayServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // Replaces Qt's own accept step, so it must hand the socket on with addPendingConnection(), or
    // the HTTP server would never see it. The option is set after the descriptor is adopted, since
    // before that there is no system socket to set it on.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

QByteArray message(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// What the server knows of one socket. admit() sets role, generation and follower; closing turns
// true once, in refuse(), which also takes the role back. The lambdas in acceptSockets() hold its
// address, so it lives on the heap and stays put when m_clients grows.
struct NetworkServer::Client {
    std::unique_ptr<QWebSocket> socket;
    Role role = Role::None;
    int generation = 0;
    bool closing = false;
    bool pending = false;        // the newest state is still to be sent
    bool follower = false;       // another computer following the show
    QElapsedTimer window;        // the second the messages are counted in
    int inWindow = 0;
};

NetworkServer::NetworkServer(Options options, app::Logger log, QObject *parent)
    : QObject(parent), m_options(options), m_log(std::move(log)), m_http(std::make_unique<QHttpServer>())
{
    if (m_options.codes)
        m_codes = *m_options.codes;
    m_clock.start();
    // An interval of 0 fires on the next turn of the event loop. Several receive() calls in one
    // turn restart it and end in a single flush() with the last state.
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    connect(&m_flush, &QTimer::timeout, this, &NetworkServer::flush);
    m_beat.setInterval(m_options.beatMs);
    connect(&m_beat, &QTimer::timeout, this, &NetworkServer::beat);

    // The pages' socket. Qt upgrades a request to a WebSocket only once a
    // route took it and wrote nothing; a plain request here is answered 404.
    m_http->route(QStringLiteral("/ws"), QHttpServerRequest::Method::Get,
                  [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                      if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
                          responder.write(QHttpServerResponder::StatusCode::NotFound);
                  });
    // Only names of the fixed table are served: "/<arg>" matches one path
    // segment, and anything else (a second segment, "..", an absolute path)
    // matches no route and is answered 404.
    m_http->route(QStringLiteral("/<arg>"), QHttpServerRequest::Method::Get, [](const QString &name) {
        const std::optional<PageFile> file = pageFile(name);
        if (!file)
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        QHttpServerResponse response(file->type, file->body);
        // Under this policy inline scripts and styles are blocked, so they must stay in files of
        // their own. Images may also be data: URLs.
        response.addHeader("Content-Security-Policy",
                           "default-src 'self'; connect-src 'self'; img-src 'self' data:; object-src 'none'; "
                           "base-uri 'none'; frame-ancestors 'none'");
        response.addHeader("Referrer-Policy", "no-referrer");
        response.addHeader("X-Content-Type-Options", "nosniff");
        response.addHeader("Cache-Control", "no-cache");
        return response;
    });
    connect(m_http.get(), &QHttpServer::newWebSocketConnection, this, &NetworkServer::acceptSockets);
}

NetworkServer::~NetworkServer()
{
    for (auto &[socket, client] : m_clients) {
        // Cut off first: abort() emits disconnected, and drop() would then erase from m_clients
        // while this loop walks it.
        socket->disconnect(this);
        socket->abort();
    }
    m_clients.clear();
}

std::optional<QString> NetworkServer::start()
{
    if (m_port != 0)
        return std::nullopt;
    auto *tcp = new LowDelayServer(m_http.get());
    if (tcp->listen(m_options.address, m_options.port)) {
        m_http->bind(tcp);
        // Asked back from the socket, because with port 0 in the options the system chooses one.
        // After a failure m_port is still 0, so listening() says no and start() can be tried
        // again.
        m_port = tcp->serverPort();
    } else {
        delete tcp;
    }
    if (m_port == 0)
        return QStringLiteral("A rede local não abriu em %1, porta %2: o endereço não é deste computador ou a porta está ocupada.")
            .arg(m_options.address.toString())
            .arg(m_options.port);
    m_log.info(QStringLiteral("Rede local aberta na porta %1").arg(m_port), m_options.address.toString());
    return std::nullopt;
}

QString NetworkServer::name() const
{
    return QStringLiteral("rede local");
}

void NetworkServer::receive(const presentation::ShowState &state)
{
    // Both texts are made once, with the same clock reading, however many pages are connected.
    // Without followers m_followText is emptied rather than left stale, and sendLatest() makes it
    // if it is needed.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_viewerText = stateJson(state, false, now);
    m_stageText = stateJson(state, true, now);
    m_lastState = state;
    m_haveState = true;
    m_followText = followers() > 0 ? followText() : QByteArray();
    for (auto &[socket, client] : m_clients)
        if (client->role != Role::None && !client->closing)
            client->pending = true;
    m_flush.start();
}

void NetworkServer::flush()
{
    for (auto &[socket, client] : m_clients)
        sendLatest(*client);
}

// Called by flush(), by admit() and whenever the socket has written bytes. A slow client returns
// with pending still set, so a later bytesWritten tries again with the text of that moment, and
// the states between are skipped. With slowBytes at 65536, exactly 65536 unsent bytes still pass
// and 65537 wait.
void NetworkServer::sendLatest(Client &client)
{
    if (!client.pending || client.closing || client.role == Role::None)
        return;
    // A phone that has not taken the last state waits for the newest one.
    if (client.socket->bytesToWrite() > m_options.slowBytes)
        return;
    if (client.follower && m_followText.isEmpty() && m_haveState)
        m_followText = followText();
    // A follower has the Stage role too, so it is tested first. The operator's remote falls to the
    // last branch and gets the stage's text.
    const QByteArray &text = client.follower ? m_followText : client.role == Role::Viewer ? m_viewerText : m_stageText;
    if (text.isEmpty())
        return;
    client.socket->sendTextMessage(QString::fromUtf8(text));
    client.pending = false;
}

void NetworkServer::acceptSockets()
{
    while (m_http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> owned = m_http->nextPendingWebSocketConnection();
        if (!owned)
            continue;
        QWebSocket *socket = owned.get();
        // Sockets still waiting for their code, or being closed, count too. One over the limit
        // never enters m_clients, so drop() will not free it; its own disconnected signal does.
        if (int(m_clients.size()) >= m_options.maxConnections) {
            socket->setParent(this);
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            owned.release();
            refuse(socket, closeFull, QStringLiteral("O servidor está cheio: tente de novo daqui a pouco."));
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(quint64(m_options.maxMessageBytes));
        socket->setMaxAllowedIncomingFrameSize(quint64(m_options.maxMessageBytes));
        auto client = std::make_unique<Client>();
        client->socket = std::move(owned);
        client->window.start();
        Client *c = client.get();
        m_clients.emplace(socket, std::move(client));
        connect(socket, &QWebSocket::textMessageReceived, this, [this, c](const QString &text) { onMessage(*c, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            refuse(socket, closeRate, QStringLiteral("Mensagem não entendida."));
        });
        connect(socket, &QWebSocket::bytesWritten, this, [this, c] { sendLatest(*c); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
        // Looked up again: by then the page may have gone and its entry with it.
        QTimer::singleShot(m_options.helloMs, this, [this, socket = QPointer<QWebSocket>(socket)] {
            if (!socket)
                return;
            const auto it = m_clients.find(socket.data());
            if (it != m_clients.end() && it->second->role == Role::None && !it->second->closing)
                refuse(socket, closeHello, QStringLiteral("O código não chegou a tempo."));
        });
    }
}

// Tells the page why, then closes. The role is taken away at once, so the page is no longer
// counted and drop() does not uncount it a second time. A socket refused because the server is
// full has no entry and skips that part. The close may lead to drop(), so callers must not touch
// the Client afterwards.
void NetworkServer::refuse(QWebSocket *socket, int code, const QString &reason)
{
    const auto it = m_clients.find(socket);
    if (it != m_clients.end()) {
        Client &client = *it->second;
        if (client.closing)
            return;
        client.closing = true;
        if (client.role != Role::None) {
            client.role = Role::None;
            setAdmitted(m_admitted - 1);
        }
    }
    socket->sendTextMessage(QString::fromUtf8(message({{QStringLiteral("type"), QStringLiteral("refused")},
                                                       {QStringLiteral("code"), code},
                                                       {QStringLiteral("reason"), reason}})));
    socket->close(QWebSocketProtocol::CloseCode(code), reason);
    // A peer that never answers the close is let go all the same.
    QTimer::singleShot(3000, socket, [socket] { socket->abort(); });
}

// The order matters: a closing page is ignored, the rate is counted before any JSON is parsed, and
// a page without a role may only say hello. Text that is not a JSON object gives an empty type,
// which gets a newcomer refused; from a page already let in it is ignored, like any unknown type.
void NetworkServer::onMessage(Client &client, const QString &text)
{
    if (client.closing)
        return;
    // The count starts again with the first message that comes a second or more after the window
    // opened. With the limit at 20, the 21st message inside one window closes the page.
    if (client.window.elapsed() >= 1000) {
        client.window.restart();
        client.inWindow = 0;
    }
    if (++client.inWindow > m_options.maxMessagesPerSecond) {
        m_log.warn(QStringLiteral("Rede local: uma página mandou mensagens demais e foi desligada"), peerOf(client.socket.get()));
        refuse(client.socket.get(), closeRate, QStringLiteral("Demasiadas mensagens: a página foi desligada."));
        return;
    }
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (client.role == Role::None) {
        if (type != QLatin1String("hello")) {
            refuse(client.socket.get(), closeCode, QStringLiteral("Falta o código de acesso."));
            return;
        }
        admit(client, o);
        return;
    }
    if (type == QLatin1String("command")) {
        command(client, o);
        return;
    }
    if (type == QLatin1String("takeover") && client.follower) {
        FollowerPeer peer{peerOf(client.socket.get()), quint16(o.value(QStringLiteral("port")).toInt()),
                          o.value(QStringLiteral("code")).toString()};
        m_log.warn(QStringLiteral("Rede local: o computador que seguia esta apresentação tomou o lugar"), peer.host);
        Q_EMIT takenOver(follow::epochFromJson(o.value(QStringLiteral("epoch")).toObject()), peer);
        return;
    }
    if (type == QLatin1String("ping"))
        client.socket->sendTextMessage(QString::fromUtf8(message({{QStringLiteral("type"), QStringLiteral("pong")},
                                                                  {QStringLiteral("serverMs"), double(QDateTime::currentMSecsSinceEpoch())},
                                                                  {QStringLiteral("t"), o.value(QStringLiteral("t"))}})));
}

// Used for the PIN locks instead of the time of day, so setting the computer's clock neither
// shortens nor lengthens one.
qint64 NetworkServer::now() const
{
    return m_options.nowMs ? m_options.nowMs() : m_clock.elapsed();
}

// On false the socket has already been refused and the caller just returns. Wrong PINs are counted
// by address, across connections, and the right one clears the count. With pinTries at 5, the
// first four each close the page; the fifth also sets the count back to 0 and locks the address
// for lockMs, 60000 ms.
bool NetworkServer::checkPin(Client &client, const QString &pin)
{
    const QString peer = peerOf(client.socket.get());
    Tries &tries = m_tries[peer];
    // Tested before the PIN, so during the lock even the right one is refused; such a try does not
    // lengthen the lock.
    if (tries.lockedUntil > now()) {
        m_log.warn(QStringLiteral("Rede local: PIN do remoto tentado durante o bloqueio"), peer);
        refuse(client.socket.get(), closeCode, QStringLiteral("Demasiadas tentativas: o remoto está bloqueado durante um minuto."));
        return false;
    }
    if (m_commands && m_codes.pinMatches(pin)) {
        m_log.info(QStringLiteral("Rede local: remoto aberto com o PIN"), peer);
        // The entry goes, and the reference `tries` with it: nothing may read it from here on.
        m_tries.remove(peer);
        return true;
    }
    if (++tries.wrong >= m_options.pinTries) {
        tries.wrong = 0;
        tries.lockedUntil = now() + m_options.lockMs;
        m_log.warn(QStringLiteral("Rede local: PIN do remoto errado; endereço bloqueado durante um minuto"), peer);
        refuse(client.socket.get(), closeCode, QStringLiteral("Demasiadas tentativas: o remoto está bloqueado durante um minuto."));
        return false;
    }
    m_log.warn(QStringLiteral("Rede local: PIN do remoto errado"), peer);
    refuse(client.socket.get(), closeCode, QStringLiteral("PIN errado."));
    return false;
}

// Each command is answered with its own id, refused ones too, so the page can match the two. The
// refusal is the starting value, replaced only when the client passes the test below.
void NetworkServer::command(Client &client, const QJsonObject &o)
{
    QJsonObject reply{{QStringLiteral("type"), QStringLiteral("answer")}, {QStringLiteral("id"), o.value(QStringLiteral("id"))}};
    const QString name = o.value(QStringLiteral("command")).toString();
    CommandAnswer answer{false, QStringLiteral("Esta página não dá ordens ao espetáculo.")};
    // Only the remote, let in with the PIN, commands the show.
    if (client.role == Role::Operator && m_commands && client.generation == m_codes.generation()) {
        if (name == QLatin1String("go"))
            answer = m_commands->go();
        else if (name == QLatin1String("back"))
            answer = m_commands->back();
        else if (name == QLatin1String("blackout"))
            answer = m_commands->blackout();
        else if (name == QLatin1String("cue"))
            answer = m_commands->cue(o.value(QStringLiteral("number")).toString());
        else
            answer = {false, QStringLiteral("Ordem desconhecida.")};
    }
    reply.insert(QStringLiteral("ok"), answer.ok);
    reply.insert(QStringLiteral("text"), answer.text);
    client.socket->sendTextMessage(QString::fromUtf8(message(reply)));
}

// The page's name decides the proof: the PIN for "remoto", letsReturn() for "regresso", a code for
// the others. The stage code on "vista" gives the Viewer role; the audience's code on "palco" is
// refused, and so is an unknown page name. Each way in ends by setting pending and calling
// sendLatest(), so the page gets the current state without waiting for a change.
void NetworkServer::admit(Client &client, const QJsonObject &hello)
{
    const QString page = hello.value(QStringLiteral("page")).toString();
    if (page == QLatin1String("remoto")) {
        if (!checkPin(client, hello.value(QStringLiteral("pin")).toString()))
            return;
        client.role = Role::Operator;
        client.generation = m_codes.generation();
        setAdmitted(m_admitted + 1);
        client.pending = true;
        sendLatest(client);
        return;
    }
    const Role role = m_codes.roleOf(hello.value(QStringLiteral("code")).toString());
    const bool audiencePage = page == QLatin1String("vista") || page == QLatin1String("sobreposicao");
    const bool returning = page == QLatin1String("regresso");
    const bool followerPage = page == QLatin1String("seguir") || returning;
    const bool stagePage = page == QLatin1String("palco") || followerPage;
    const bool allowed = (audiencePage && role != Role::None) || (!returning && stagePage && role == Role::Stage)
                         || (returning && follow::letsReturn(hello.value(QStringLiteral("script")).toString(),
                                                             peerOf(client.socket.get()), m_script, m_epoch, m_following,
                                                             m_returnHosts));
    if (!allowed) {
        if (returning) {
            m_log.info(QStringLiteral("Rede local: um computador perguntou por um espetáculo que aqui não foi tomado a ele"),
                       peerOf(client.socket.get()));
            refuse(client.socket.get(), closeCode, QStringLiteral("Este computador não tomou o lugar desse a este espetáculo."));
            return;
        }
        m_log.warn(QStringLiteral("Rede local: código errado ou antigo"), peerOf(client.socket.get()));
        refuse(client.socket.get(), closeCode, QStringLiteral("Código errado ou antigo: peça o endereço de novo."));
        return;
    }
    // The audience's pages get the audience's state even with the stage code.
    client.role = stagePage ? Role::Stage : Role::Viewer;
    client.generation = m_codes.generation();
    if (page == QLatin1String("sobreposicao")) {
        const QString profile = hello.value(QStringLiteral("profile")).toString();
        if (!profile.isEmpty()) {
            QJsonObject reply{{QStringLiteral("type"), QStringLiteral("profile")}, {QStringLiteral("name"), profile}};
            if (const auto picture = m_lookup ? m_lookup(profile) : std::nullopt)
                reply.insert(QStringLiteral("picture"), pictureJson(*picture));
            client.socket->sendTextMessage(QString::fromUtf8(message(reply)));
        }
    }
    if (followerPage) {
        // sendLatest() picks the text by this flag and beat() its receivers, so it is set before
        // the first state goes out.
        client.follower = true;
        const QJsonObject back = hello.value(QStringLiteral("back")).toObject();
        FollowerPeer peer{peerOf(client.socket.get()), quint16(back.value(QStringLiteral("port")).toInt()),
                          back.value(QStringLiteral("code")).toString()};
        m_log.info(returning ? QStringLiteral("Rede local: o computador de que esta apresentação tomou o lugar voltou e segue-a")
                             : QStringLiteral("Rede local: outro computador segue esta apresentação"),
                   peer.host);
        // Sent ahead of the state, which sendLatest() writes at the end.
        if (!m_identityText.isEmpty())
            client.socket->sendTextMessage(QString::fromUtf8(m_identityText));
        // Made now: the delay it measures is from here, not from the last change.
        if (m_haveState)
            m_followText = followText();
        // beat() stops the timer when nobody follows, so the next follower to join starts it
        // again.
        if (!m_beat.isActive())
            m_beat.start();
        Q_EMIT followerJoined(peer);
    }
    setAdmitted(m_admitted + 1);
    client.pending = true;
    sendLatest(client);
}

int NetworkServer::followers() const
{
    int n = 0;
    for (const auto &[socket, client] : m_clients)
        n += client->follower && client->role != Role::None && !client->closing;
    return n;
}

// The stage's state with a "follow" part added. Callers see to it that m_haveState is set, as
// before the first receive() there is only a default state to tell.
QByteArray NetworkServer::followText() const
{
    QJsonObject o = stateObject(m_lastState, true, QDateTime::currentMSecsSinceEpoch());
    o.insert(QStringLiteral("follow"), follow::followJson(m_lastState, m_epoch, m_following));
    return message(o);
}

// A new identity is only stored, for followers that join later. A changed epoch or following flag
// goes to those already connected on the next turn, along with the last state, so they need not
// wait for the show to move.
void NetworkServer::setFollowInfo(const follow::ShowIdentity &identity, const follow::Epoch &epoch, bool following)
{
    m_identityText = message(follow::identityJson(identity));
    m_script = identity.script;
    const bool changed = epoch != m_epoch || following != m_following;
    m_epoch = epoch;
    m_following = following;
    if (changed && m_haveState) {
        m_followText = followText();
        for (auto &[socket, client] : m_clients)
            if (client->follower && client->role != Role::None && !client->closing)
                client->pending = true;
        m_flush.start();
    }
}

void NetworkServer::beat()
{
    // Sent whether or not a state went out: a follower tells a quiet show
    // from a main computer that is gone only by this.
    const QByteArray text = message({{QStringLiteral("type"), QStringLiteral("beat")},
                                     {QStringLiteral("seq"), double(m_lastState.seq)},
                                     {QStringLiteral("serverMs"), double(QDateTime::currentMSecsSinceEpoch())}});
    bool any = false;
    for (auto &[socket, client] : m_clients) {
        if (!client->follower || client->role == Role::None || client->closing)
            continue;
        any = true;
        // A slow follower misses this beat rather than having more queued for it, yet it still
        // keeps the timer running.
        if (client->socket->bytesToWrite() <= m_options.slowBytes)
            client->socket->sendTextMessage(QString::fromUtf8(text));
    }
    if (!any)
        m_beat.stop();
}

// Run by the disconnected signal of an accepted socket. A page closed by refuse() has lost its
// role already, so only one that left by itself is uncounted here.
void NetworkServer::drop(QWebSocket *socket)
{
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    std::unique_ptr<Client> client = std::move(it->second);
    m_clients.erase(it);
    if (client->role != Role::None)
        setAdmitted(m_admitted - 1);
    client->socket->disconnect(this);
    // This runs inside a signal of the same socket, so deleting it at once would pull it from
    // under Qt; it waits for the event loop.
    client->socket.release()->deleteLater();
}

// The codes are renewed first, so that the comparison below finds the old generation, remotes
// opened with the old PIN included. Sockets without a role stay, and their hello is judged by the
// new codes.
void NetworkServer::renewCodes()
{
    m_codes.renew();
    // Collected first: refuse() may lead to drop(), which erases from m_clients and would break a
    // loop over it.
    std::vector<QWebSocket *> old;
    for (auto &[socket, client] : m_clients)
        if (client->role != Role::None && client->generation != m_codes.generation())
            old.push_back(socket);
    for (QWebSocket *socket : old)
        refuse(socket, closeCode, QStringLiteral("Os códigos mudaram: peça o endereço novo."));
    m_log.info(QStringLiteral("Rede local: códigos novos; %1 páginas desligadas").arg(old.size()));
}

// The one place where m_admitted changes, so viewersChanged goes out once for each real change.
void NetworkServer::setAdmitted(int count)
{
    if (count == m_admitted)
        return;
    m_admitted = count;
    Q_EMIT viewersChanged(count);
}

// m_admitted includes the followers, so they are taken off; the operator's remote stays among the
// phones. With 5 admitted and 2 following, the text ends "3 telemóveis · 2 computadores a seguir".
QString NetworkServer::statusText() const
{
    const int following = followers();
    const int phones = m_admitted - following;
    QString text = QStringLiteral("Rede local: %1 · %2 %3")
                       .arg(m_port)
                       .arg(phones)
                       .arg(phones == 1 ? QStringLiteral("telemóvel") : QStringLiteral("telemóveis"));
    if (following > 0)
        text += following == 1 ? QStringLiteral(" · 1 computador a seguir") : QStringLiteral(" · %1 computadores a seguir").arg(following);
    return text;
}

QStringList NetworkServer::hosts() const
{
    const QHostAddress a = m_options.address;
    if (a != QHostAddress::Any && a != QHostAddress::AnyIPv4 && a != QHostAddress::AnyIPv6)
        return {a.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + a.toString() + QLatin1Char(']')
                                                              : a.toString()};
    // When listening everywhere, only IPv4 addresses are listed, and loopback ones come last
    // because they work on this computer alone.
    QStringList out, loopback;
    for (const QHostAddress &h : QNetworkInterface::allAddresses()) {
        if (h.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        (h.isLoopback() ? loopback : out) << h.toString();
    }
    return out + loopback;
}

// Any page but "palco" gets the audience's code. It stands after the #, a part the browser does
// not send in the HTTP request; the page has to put it in its hello.
QList<QUrl> NetworkServer::addresses(const QString &page) const
{
    const QString code = page == QLatin1String("palco") ? m_codes.stage() : m_codes.viewer();
    QList<QUrl> out;
    for (const QString &host : hosts())
        out << QUrl(QStringLiteral("http://%1:%2/%3#c=%4").arg(host).arg(m_port).arg(page, code));
    return out;
}

QByteArray NetworkServer::codesJson() const
{
    QJsonObject addresses;
    for (const char *page : {"vista", "sobreposicao", "palco"}) {
        QJsonArray list;
        for (const QUrl &url : this->addresses(QLatin1String(page)))
            list.append(url.toString());
        addresses.insert(QLatin1String(page), list);
    }
    QJsonArray remote;
    // No PIN goes into the remote's address: it stands under "operator", to be typed by hand.
    for (const QString &host : hosts())
        remote.append(QStringLiteral("http://%1:%2/remoto").arg(host).arg(m_port));
    addresses.insert(QStringLiteral("remoto"), remote);
    return QJsonDocument(QJsonObject{{QStringLiteral("port"), m_port},
                                     {QStringLiteral("operator"), m_codes.pin()},
                                     {QStringLiteral("viewer"), m_codes.viewer()},
                                     {QStringLiteral("stage"), m_codes.stage()},
                                     {QStringLiteral("addresses"), addresses}})
        .toJson();
}

} // namespace ombrel::remote
