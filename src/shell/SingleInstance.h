#pragma once
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace ombrel::shell {

// One running process per user and data folder. A second start hands its
// argument list and working directory to the first over a local socket and
// ends. The message is written before anything is awaited, so a first process
// that is busy still reads it later from the socket.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList &arguments, const QString &workingDir)>;

    // `key` names the instance (edition and data folder).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when a running process took the hand-over (this one should end);
    // false when this process is now the one that listens.
    bool handOverOrListen(const QStringList &arguments, const QString &workingDir,
                          int ackTimeoutMs = 3000);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    QString serverName() const { return m_name; }
    // The socket's full path in the user's runtime folder when that folder
    // is usable, else a bare name (a socket in the shared temporary folder).
    static QString serverNameFor(const QString &key);
    // `name` inside `runtimeDir` when that folder is ours alone (owned by us,
    // closed to others) and the path fits a socket address; else empty.
    static QString runtimeSocketPath(const QString &runtimeDir, const QString &name);

private:
    void accept();
    void readFrom(QLocalSocket *socket);

    QString m_name;
    Handler m_handler;
    std::unique_ptr<QLocalServer> m_server;
    QHash<QLocalSocket *, QByteArray> m_partial;
};

} // namespace ombrel::shell
