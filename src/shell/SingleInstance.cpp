/*
 * Finds out over a local socket whether a process with the same user and key already runs, then
 * passes it this start's arguments or takes the listening place itself. The key is hashed into a
 * socket name; handOverOrListen tries to connect to it and listens there when nothing takes the
 * message. From then on accept wires each connection to readFrom, which gathers bytes per socket
 * until one length-prefixed JSON message is whole, calls the handler and answers with one byte.
 * The handler must be set before the event loop delivers connections, because a message read
 * without one is still answered and then gone.
 */
#include "shell/SingleInstance.h"

#include "shell/PeerUser.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace ombrel::shell {

namespace {

constexpr char ack = '\x06';
// Bounds the announced body length, header not counted, so that a wrong length cannot keep
// readFrom gathering bytes for gigabytes.
constexpr quint32 maxMessage = 16 * 1024 * 1024;

QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// The message is a four-byte big-endian length followed by compact JSON. A body of 300 bytes gets
// the header 00 00 01 2C, and the receiver waits for 304 bytes in all.
QByteArray frame(const QStringList &arguments, const QString &workingDir)
{
    QJsonObject msg{{QStringLiteral("args"), QJsonArray::fromStringList(arguments)},
                    {QStringLiteral("cwd"), workingDir}};
    const QByteArray body = QJsonDocument(msg).toJson(QJsonDocument::Compact);
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}

} // namespace

QString SingleInstance::serverNameFor(const QString &key)
{
    // Hashing gives a short name of plain characters whatever the key contains. Both starts must
    // arrive at the same name, so whatever goes into it has to be equal in both processes.
    const QByteArray digest = QCryptographicHash::hash((userTag() + QLatin1Char('|') + key).toUtf8(),
                                                       QCryptographicHash::Sha256);
    const QString name = QStringLiteral("ombrel-") + QString::fromLatin1(digest.toHex().left(24));
    const QString inRuntime = runtimeSocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), name);
    return inRuntime.isEmpty() ? name : inRuntime;
}

QString SingleInstance::runtimeSocketPath(const QString &runtimeDir, const QString &name)
{
#ifdef Q_OS_UNIX
    if (runtimeDir.isEmpty() || !QDir::isAbsolutePath(runtimeDir))
        return {};
    const QString path = QDir(runtimeDir).filePath(name);
    // The limit counts bytes in the file system's encoding, not characters, and one byte is kept
    // for the closing zero: a field of 108 bytes takes a path of at most 107.
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    struct stat info{};
    // The mask 077 covers the rights of group and others: mode 0700 passes, while 0750 leaves 050
    // and is refused.
    if (::stat(QFile::encodeName(runtimeDir).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return {};
    return path;
#else
    Q_UNUSED(runtimeDir);
    Q_UNUSED(name);
    return {};
#endif
}

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent), m_name(serverNameFor(key))
{
}

// m_partial is declared after m_server and so is destroyed before it. A socket closed by the
// server's own destruction would otherwise run readFrom on a hash that is already gone.
SingleInstance::~SingleInstance()
{
    // Sockets still open would report their end to this half-destroyed object.
    if (m_server)
        for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>())
            socket->disconnect(this);
}

// Runs without the event loop and may block for the sum of its waits. False does not prove that
// this process listens: it is also returned when another user holds the name and when listen
// fails.
bool SingleInstance::handOverOrListen(const QStringList &arguments, const QString &workingDir,
                                      int ackTimeoutMs)
{
    // Two processes starting together must not both decide to listen.
    QLockFile guard(QDir::temp().filePath(m_name + QLatin1String(".lock")));
    // The lock is held until return, so the next process to get it tries to connect only after
    // this one has listened or handed over. When m_name is an absolute path, filePath returns it
    // unchanged and the lock file lies beside the socket.
    guard.tryLock(5000);

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(1000)) {
        if (peerUserKnown && !peerTrusted(peerUid(socket.socketDescriptor()), ownUid())) {
            // Someone else listens under our name: they get neither our paths
            // nor our place. Run alone, without a server.
            socket.abort();
            qWarning("Instância única: o processo que escuta em %s é de outro utilizador; "
                     "esta janela abre sem receber ficheiros de outros arranques",
                     qUtf8Printable(m_name));
            return false;
        }
        socket.write(frame(arguments, workingDir));
        // waitForBytesWritten can also return false because nothing is left to send, so an empty
        // buffer counts as written too.
        bool written = socket.waitForBytesWritten(5000) || socket.bytesToWrite() == 0;
        if (written) {
            // The first process answers once it has queued the files. When it
            // is busy the message stays in the socket and is read later.
            socket.waitForReadyRead(ackTimeoutMs);
            socket.disconnectFromServer();
            return true;
        }
    }
    // Nobody answers: the socket file may be left from a crash.
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    // The access option takes effect when the socket is created, so it has to be set before
    // listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        qWarning("Instância única: %s", qUtf8Printable(m_server->errorString()));
        return false;
    }
    // Connecting after listen misses nothing, since newConnection is emitted from the event loop.
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (peerUserKnown && !peerTrusted(peerUid(socket->socketDescriptor()), ownUid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The order matters: readFrom may put the socket back into m_partial, so the entry is
        // removed after it, and before the pointer used as its key becomes invalid.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket); // whatever arrived before the peer left
            m_partial.remove(socket);
            socket->deleteLater();
        });
        // Bytes that came in before readyRead was connected raise no new signal, so they are
        // fetched here.
        readFrom(socket);
    }
}

// Called again for each piece that arrives. With a body of 300 bytes, 2 bytes are too few for the
// header, 200 are fewer than 304, and only the call that completes 304 goes on to the handler.
void SingleInstance::readFrom(QLocalSocket *socket)
{
    // Once the peer has gone the socket is closed, but what it sent before
    // was read on the way.
    if (socket->isOpen() && socket->bytesAvailable() > 0)
        m_partial[socket] += socket->readAll();
    const auto it = m_partial.find(socket);
    if (it == m_partial.end() || it->size() < 4)
        return;
    const quint32 size = qFromBigEndian<quint32>(it->constData());
    // Checked before 4 + size is computed, which therefore cannot overflow. The entry is erased
    // before abort, because abort can emit disconnected at once and enter this method again.
    if (size > maxMessage) {
        m_partial.erase(it);
        socket->abort();
        return;
    }
    if (quint32(it->size()) < 4 + size)
        return;
    // Text that is not a JSON object gives an empty one, so the handler is then called with no
    // arguments and an empty folder.
    const QJsonObject msg = QJsonDocument::fromJson(it->mid(4, size)).object();
    m_partial.erase(it); // one message per connection
    QStringList args;
    for (const QJsonValue &v : msg.value(QStringLiteral("args")).toArray())
        args << v.toString();
    if (m_handler)
        m_handler(args, msg.value(QStringLiteral("cwd")).toString());
    // A sender that stopped waiting may have left by now, and then there is nobody to answer. The
    // flush sends the byte without waiting for the event loop to come round.
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(&ack, 1);
        socket->flush();
    }
}

} // namespace ombrel::shell
