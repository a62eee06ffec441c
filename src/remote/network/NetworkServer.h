#pragma once
// The show on the venue's network: the pages over HTTP and the show's state
// over one WebSocket per page. It is an output of the show: receive() makes
// the message once for each kind of page and only queues it; the sockets are
// written on the next turn of the event loop, and a phone that has not taken
// the last message yet gets only the newest one when it has.
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowOutput.h"
#include "remote/follow/ShowIdentity.h"
#include "remote/follow/TakeOver.h"
#include "remote/network/AccessCodes.h"
#include "remote/network/PageCommands.h"
#include "services/log/Logger.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QHttpServer;
class QWebSocket;

namespace ombrel::remote {

class NetworkServer : public QObject, public presentation::ShowOutput {
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress::Any;
        quint16 port = 8765;             // 0: any free port (tests)
        int maxConnections = 2000;
        int maxMessageBytes = 4096;      // from a page
        int maxMessagesPerSecond = 20;   // from a page
        int helloMs = 10'000;            // to send the code in, after connecting
        qint64 slowBytes = 64 * 1024;    // unsent bytes that make a phone slow
        int pinTries = 5;                // wrong PINs from one address before it is locked out
        qint64 lockMs = 60'000;
        std::function<qint64()> nowMs;   // monotonic; none: the server's own clock
        // The codes to let pages in with (a show before this one's, kept by
        // the operator's choice); none: new ones.
        std::optional<AccessCodes> codes;
        int beatMs = 250;                // the heartbeat to following computers
    };
    // A computer that follows this one, as it told the way back to itself.
    struct FollowerPeer {
        QString host;                    // its address as this server sees it
        quint16 port = 0;                // its own server; 0: none
        QString code;                    // its stage code
    };
    // A projection profile's picture by its name, for the streaming overlay.
    using PictureLookup = std::function<std::optional<presentation::ShowModel::Picture>(const QString &)>;

    explicit NetworkServer(Options options, app::Logger log = {}, QObject *parent = nullptr);
    ~NetworkServer() override;

    // Starts listening; a short Portuguese reason when it cannot.
    std::optional<QString> start();
    bool listening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_options.address; }

    const AccessCodes &codes() const { return m_codes; }
    // "Novos códigos": every page let in with the old codes is closed.
    void renewCodes();
    // Pages connected and let in.
    int viewers() const { return m_admitted; }
    // The console's footer: "Rede local: 8765 · 3 telemóveis".
    QString statusText() const;
    // Sockets open, let in or still to send their code.
    int connections() const { return int(m_clients.size()); }

    // The addresses a phone can reach, for the codes file and the console:
    // the chosen one, or every address of the machine's interfaces.
    QStringList hosts() const;
    // The page's addresses with its code, one per host ("vista", "sobreposicao", "palco").
    QList<QUrl> addresses(const QString &page) const;
    // {"port", "viewer", "stage", "addresses": {"vista": […], "sobreposicao": […], "palco": […]}}
    QByteArray codesJson() const;

    void setPictureLookup(PictureLookup lookup) { m_lookup = std::move(lookup); }
    // What the remote's buttons do; none: the remote page is refused. Not owned.
    void setCommands(PageCommands *commands) { m_commands = commands; }

    // What followers are told: this show's identity (sent as they join), the
    // last take-over, and whether this computer itself follows another.
    void setFollowInfo(const follow::ShowIdentity &identity, const follow::Epoch &epoch, bool following);
    // Followers connected and let in.
    int followers() const;
    // The computers this one took the show from, by address: each may come
    // back without a code to follow it (see follow/Returning.h).
    void setReturnHosts(const QStringList &hosts) { m_returnHosts = hosts; }

    QString name() const override;
    void receive(const presentation::ShowState &state) override;

Q_SIGNALS:
    // The pages connected and let in changed.
    void viewersChanged(int viewers);
    // A follower joined, telling the way back to it.
    void followerJoined(const FollowerPeer &peer);
    // A follower says it took this show over at `epoch`.
    void takenOver(const follow::Epoch &epoch, const FollowerPeer &peer);

private:
    struct Client;
    void acceptSockets();
    void refuse(QWebSocket *socket, int code, const QString &reason);
    void onMessage(Client &client, const QString &text);
    void admit(Client &client, const QJsonObject &hello);
    bool checkPin(Client &client, const QString &pin);
    void command(Client &client, const QJsonObject &o);
    qint64 now() const;
    void drop(QWebSocket *socket);
    void flush();
    void sendLatest(Client &client);
    void setAdmitted(int count);
    void beat();
    QByteArray followText() const;

    Options m_options;
    app::Logger m_log;
    std::unique_ptr<QHttpServer> m_http;
    quint16 m_port = 0;
    AccessCodes m_codes;
    PictureLookup m_lookup;
    PageCommands *m_commands = nullptr;
    struct Tries {
        int wrong = 0;
        qint64 lockedUntil = 0;
    };
    QHash<QString, Tries> m_tries;   // by the peer's address
    std::unordered_map<QWebSocket *, std::unique_ptr<Client>> m_clients;
    int m_admitted = 0;
    QByteArray m_viewerText;
    QByteArray m_stageText;
    QByteArray m_followText;
    QByteArray m_identityText;
    QString m_script;
    QStringList m_returnHosts;
    presentation::ShowState m_lastState;
    bool m_haveState = false;
    follow::Epoch m_epoch;
    bool m_following = false;
    QTimer m_beat;
    QTimer m_flush;
    QElapsedTimer m_clock;
};

} // namespace ombrel::remote
