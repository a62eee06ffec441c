#pragma once
// Talks to the update server: the manifest, then the new program, each with
// a time limit for the whole answer, a least pace while it arrives, a
// bounded number of redirects and a size limit, off the user-interface
// thread (the network's own) with answers back on it.
#include "services/update/UpdateManifest.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace ombrel::app {

// How long a request may take. A server that trickles its answer (a byte now
// and then, enough to defeat a wait for silence) is cut off by the pace: at
// least `minBytesPerWindow` must arrive in every `windowMs`.
struct NetworkLimits {
    int totalMs = 10000;
    int windowMs = 10000;
    qint64 minBytesPerWindow = 1;
};

class UpdateClient : public QObject {
    Q_OBJECT
public:
    explicit UpdateClient(QObject *parent = nullptr);
    ~UpdateClient() override;

    static constexpr int maxRedirects = 5;

    // The manifest at `endpoint`; the answer comes once, unless cancelled.
    void fetchManifest(const QUrl &endpoint, NetworkLimits limits, std::function<void(Result<UpdateManifest>)> done);
    // The new program's bytes, written to `sink` as they arrive (never held
    // whole in memory), at most `maxBytes`; `progress` gets the bytes so far
    // and the total (0 when unknown). The answer comes once, unless cancelled.
    // Precondition: `sink` is open for writing and outlives the answer.
    void download(const UpdateTarget &target, NetworkLimits limits, qint64 maxBytes, QIODevice *sink,
                  std::function<void(qint64, qint64)> progress, std::function<void(Status)> done);
    // Stops what is under way; its answer never comes.
    void cancel();

private:
    // A failure set in `refused` (time, pace) aborts the reply.
    QNetworkReply *get(const QUrl &url, NetworkLimits limits, std::shared_ptr<QString> refused);

    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply;
};

} // namespace ombrel::app
