#pragma once
// Talks to the update server: the manifest, then the new program, each with
// a time limit, a bounded number of redirects and a size limit, off the
// user-interface thread (the network's own) with answers back on it.
#include "services/update/UpdateManifest.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace ombrel::app {

class UpdateClient : public QObject {
    Q_OBJECT
public:
    explicit UpdateClient(QObject *parent = nullptr);

    static constexpr int maxRedirects = 5;

    // The manifest at `endpoint`; the answer comes once.
    void fetchManifest(const QUrl &endpoint, int timeoutMs, std::function<void(Result<UpdateManifest>)> done);
    // The new program's bytes; `progress` gets the bytes so far and the
    // total (0 when unknown).
    void download(const UpdateTarget &target, int timeoutMs, std::function<void(qint64, qint64)> progress,
                  std::function<void(Result<QByteArray>)> done);
    void cancel();

private:
    QNetworkReply *get(const QUrl &url, int timeoutMs);

    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply;
};

} // namespace ombrel::app
