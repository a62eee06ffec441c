#include "shell/SingleInstance.h"

#include "shell/PeerUser.h"
#include "shell/ProcessLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace ombrel::shell {

namespace {

constexpr char ack = '\x06';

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

bool fitsASocket(const QString &path)
{
#ifdef Q_OS_UNIX
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
#else
    Q_UNUSED(path);
    return true;
#endif
}

#ifdef Q_OS_UNIX
// A real folder (not a link to one), ours, that nobody else may enter.
bool isPrivate(const QByteArray &folder)
{
    struct stat info{};
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
           && (info.st_mode & 077) == 0;
}
#endif

} // namespace

bool SingleInstance::ensurePrivateFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info{};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Ours but open to others (made by hand, or by an umask): close it. Only
    // the owner can change the mode, so nobody else can have it reopened.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return isPrivate(path);
#else
    return QDir().mkpath(folder);
#endif
}

QString SingleInstance::socketNameFor(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash((userTag() + QLatin1Char('|') + key).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("ombrel-") + QString::fromLatin1(digest.toHex().left(24));
}

QString SingleInstance::serverNameFor(const QString &key)
{
    const QString name = socketNameFor(key);
    const QString inRuntime = runtimeSocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), name);
    if (!inRuntime.isEmpty())
        return inRuntime;
    // Without a runtime folder: a folder of our own in the shared temporary
    // folder, whose name anyone can take first; then one in our home.
    const QStringList places{QDir::temp().filePath(QStringLiteral("ombrel-") + userTag()),
                             QDir::home().filePath(QStringLiteral(".cache/ombrel/instancia"))};
    for (const QString &folder : places) {
        const QString path = QDir(folder).filePath(name);
        if (fitsASocket(path) && ensurePrivateFolder(folder))
            return path;
    }
    return {};
}

QString SingleInstance::runtimeSocketPath(const QString &runtimeDir, const QString &name)
{
#ifdef Q_OS_UNIX
    if (runtimeDir.isEmpty() || !QDir::isAbsolutePath(runtimeDir))
        return {};
    const QString path = QDir(runtimeDir).filePath(name);
    if (!fitsASocket(path))
        return {};
    struct stat info{};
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

bool SingleInstance::listening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::tryHandOver(const QByteArray &message, int ackTimeoutMs, bool &refusedByPeer)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(1000))
        return false;
    if (peerUserKnown && !peerTrusted(peerUid(socket.socketDescriptor()), ownUid())) {
        // Someone else listens under our name: they get neither our paths
        // nor our place.
        socket.abort();
        refusedByPeer = true;
        return false;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(5000) && socket.bytesToWrite() > 0)
        return false;
    // The first process answers once it has queued the files. When it is
    // busy the message stays in the socket and is read later; when it drops
    // the connection unanswered (too many at once), the message is lost and
    // is sent again.
    QDeadlineTimer wait(ackTimeoutMs);
    while (!wait.hasExpired()) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(wait.remainingTime()))) {
            if (socket.read(1) == QByteArray(1, ack)) {
                socket.disconnectFromServer();
                return true;
            }
            continue;
        }
        if (socket.state() != QLocalSocket::ConnectedState)
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::handOverOrListen(const QStringList &arguments, const QString &workingDir,
                                      int ackTimeoutMs)
{
    if (m_name.isEmpty()) {
        qWarning("Instância única: não há uma pasta só deste utilizador para o socket; "
                 "esta janela abre sem receber ficheiros de outros arranques");
        return false;
    }
    // Two processes starting together must not both decide to listen.
    ProcessLock guard(m_name + QLatin1String(".lock"));
    guard.tryLock(5000);

    const QByteArray message = frame(arguments, workingDir);
    QDeadlineTimer patience(5000);
    for (;;) {
        bool refused = false;
        if (tryHandOver(message, ackTimeoutMs, refused))
            return true;
        if (refused) {
            qWarning("Instância única: o processo que escuta em %s é de outro utilizador; "
                     "esta janela abre sem receber ficheiros de outros arranques",
                     qUtf8Printable(m_name));
            return false;
        }
        // Nobody took the message. A socket left by a crash has no living
        // owner; one whose owner lives is only busy, and is never removed.
        auto live = std::make_unique<ProcessLock>(m_name + QLatin1String(".live"));
        if (live->tryLock(0)) {
            m_live = std::move(live);
            break;
        }
        if (patience.hasExpired()) {
            qWarning("Instância única: o processo que escuta em %s não responde; "
                     "esta janela abre sem receber ficheiros de outros arranques",
                     qUtf8Printable(m_name));
            return false;
        }
        QThread::msleep(100);
    }
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        qWarning("Instância única: %s", qUtf8Printable(m_server->errorString()));
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return false;
}

void SingleInstance::drop(QLocalSocket *socket)
{
    m_open.removeOne(socket);
    m_partial.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (peerUserKnown && !peerTrusted(peerUid(socket->socketDescriptor()), ownUid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A crowd of connections that say nothing must not starve a real
        // second start: the oldest goes to make room for the newest.
        while (m_open.size() >= maxConnections)
            drop(m_open.first());
        m_open << socket;
        QTimer::singleShot(idleMs, socket, [this, socket] {
            if (m_open.contains(socket))
                drop(socket);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket); // whatever arrived before the peer left
            m_open.removeOne(socket);
            m_partial.remove(socket);
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    // Once the peer has gone the socket is closed, but what it sent before
    // was read on the way.
    if (socket->isOpen() && socket->bytesAvailable() > 0)
        m_partial[socket] += socket->read(std::min<qint64>(socket->bytesAvailable(), 4 + maxMessage));
    const auto it = m_partial.find(socket);
    if (it == m_partial.end() || it->size() < 4)
        return;
    const quint32 size = qFromBigEndian<quint32>(it->constData());
    if (size > maxMessage || quint32(it->size()) > 4 + size) {
        drop(socket);
        return;
    }
    if (quint32(it->size()) < 4 + size)
        return;
    const QJsonObject msg = QJsonDocument::fromJson(it->mid(4, size)).object();
    m_partial.erase(it); // one message per connection
    QStringList args;
    for (const QJsonValue &v : msg.value(QStringLiteral("args")).toArray())
        args << v.toString();
    if (m_handler)
        m_handler(args, msg.value(QStringLiteral("cwd")).toString());
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(&ack, 1);
        socket->flush();
    }
}

} // namespace ombrel::shell
