#pragma once
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace ombrel::shell {

class ProcessLock;

// One running process per user and data folder. A second start hands its
// argument list and working directory to the first over a local socket and
// ends. The message is written before anything is awaited, so a first process
// that is busy still reads it later from the socket.
//
// The socket lives in a folder of the user's own that nobody else can enter
// (checked for owner and mode), so another user can neither take the name
// first nor talk to it. The listening process holds a lock beside the socket
// for its whole life: a socket whose owner lives is never removed, however
// busy it is. Connections that do not finish their message soon are dropped,
// and only a few are held at a time, each with a capped length.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList &arguments, const QString &workingDir)>;

    static constexpr quint32 maxMessage = 3 * 1024 * 1024;   // far above the system's limit for arguments
    static constexpr int maxConnections = 16;
    static constexpr int idleMs = 2000;

    // `key` names the instance (edition and data folder).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when a running process took the hand-over (this one should end);
    // false when this process is now the one that listens, or runs alone
    // because no private place or no answer could be had.
    bool handOverOrListen(const QStringList &arguments, const QString &workingDir,
                          int ackTimeoutMs = 3000);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool listening() const;

    QString serverName() const { return m_name; }
    // The socket's file name for `key` and this user: "ombrel-" and 24 hex digits.
    static QString socketNameFor(const QString &key);
    // The socket's full path: in the user's runtime folder when that folder
    // is usable, else in a private folder of the user's own in the temporary
    // folder, else in one under the home folder; empty when none will do.
    static QString serverNameFor(const QString &key);
    // `name` inside `runtimeDir` when that folder is ours alone (owned by us,
    // closed to others) and the path fits a socket address; else empty.
    static QString runtimeSocketPath(const QString &runtimeDir, const QString &name);
    // Makes `folder` (its parents as they come) when missing, and tells
    // whether it is a real folder (no link) owned by us and closed to others.
    // A folder of ours that others could enter is closed first.
    static bool ensurePrivateFolder(const QString &folder);

private:
    void accept();
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    bool tryHandOver(const QByteArray &message, int ackTimeoutMs, bool &refusedByPeer);

    QString m_name;
    Handler m_handler;
    std::unique_ptr<QLocalServer> m_server;
    std::unique_ptr<ProcessLock> m_live;
    QHash<QLocalSocket *, QByteArray> m_partial;
    QList<QLocalSocket *> m_open;   // oldest first
};

} // namespace ombrel::shell
