/*
 * Runs one HTTP request at a time and reports its outcome through a callback. get() builds the
 * request and arms its timers; fetchManifest() and download() attach the handlers that consume the
 * body. Each request shares a "refused" string between its timers and handlers: whoever stops the
 * request writes the reason there before aborting, and the finished handler reads it first.
 * Starting a request cancels the one under way.
 */
#include "services/update/UpdateClient.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace ombrel::app {

namespace {

// What went wrong, in words a user can act on. A server that answered is
// told apart from no connection at all (see checkFailureKind).
QString failureOf(QNetworkReply *reply)
{
    // The status is 0 when no HTTP answer came. It is looked at before the Qt error, because Qt
    // also reports HTTP failures as errors, with less detail.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return httpFailureText(status);
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return noConnectionText(QStringLiteral("o servidor recusou a ligação"));
    case QNetworkReply::HostNotFoundError:
        return noConnectionText(QStringLiteral("o nome do servidor não se encontra"));
    case QNetworkReply::TimeoutError:
        return timedOutText();
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor fechou a ligação antes de responder");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("a ligação segura ao servidor falhou (certificado inválido?)");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("o servidor reencaminha sem fim");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("o servidor reencaminha para uma ligação insegura");
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("o servidor não responde em HTTP");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return noConnectionText(QStringLiteral("o proxy não deixa passar"));
    default:
        return noConnectionText(QStringLiteral("a rede falhou (%1)").arg(int(reply->error())));
    }
}

} // namespace

UpdateClient::UpdateClient(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
}

UpdateClient::~UpdateClient()
{
    // Detaches the handlers while the object is still whole, so no callback runs during
    // destruction.
    cancel();
}

QNetworkReply *UpdateClient::get(const QUrl &url, NetworkLimits limits, std::shared_ptr<QString> refused)
{
    QNetworkRequest request(url);
    // Redirects from https to http are refused; they surface as InsecureRedirectError in
    // failureOf().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    // Qt's own timer only sees silence; the pace below also sees a trickle.
    request.setTransferTimeout(limits.windowMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Ombrel"));
    // Must come before m_reply is overwritten, or the earlier request would run on with nothing
    // left to stop it.
    cancel();
    QNetworkReply *reply = m_net->get(request);
    m_reply = reply;
    // Nothing beyond what the handlers take at once stays in memory.
    reply->setReadBufferSize(1 << 20);

    // The first reason wins. It is written before abort(), because aborting leads to the finished
    // handler, which would otherwise see only a generic cancellation.
    const auto stop = [reply, refused](const QString &why) {
        if (refused->isEmpty()) {
            *refused = why;
            reply->abort();
        }
    };
    // Both timers are children of the reply and are deleted with it. This one limits the whole
    // request, however steadily bytes arrive.
    auto *total = new QTimer(reply);
    total->setSingleShot(true);
    connect(total, &QTimer::timeout, reply, [stop] { stop(timedOutText()); });
    total->start(limits.totalMs);

    auto *pace = new QTimer(reply);
    auto received = std::make_shared<qint64>(0);
    auto atLastTick = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::downloadProgress, pace, [received](qint64 bytes, qint64) { *received = bytes; });
    connect(pace, &QTimer::timeout, reply, [received, atLastTick, limits, stop] {
        // Compares the bytes of this window with the least allowed. With a minimum of 1, a total
        // of 5000 at the first tick passes; still 5000 at the second gives 0 new bytes, and the
        // request stops as too slow. If nothing has ever arrived, it is reported as a timeout
        // instead.
        if (*received - *atLastTick < limits.minBytesPerWindow)
            return stop(*received == 0 ? timedOutText() : tooSlowText());
        *atLastTick = *received;
    });
    pace->start(limits.windowMs);
    return reply;
}

void UpdateClient::cancel()
{
    // m_reply is cleared and the handlers are disconnected before abort(), since abort() can emit
    // finished at once and would otherwise call done for a cancelled request.
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateClient::fetchManifest(const QUrl &endpoint, NetworkLimits limits,
                                 std::function<void(Result<UpdateManifest>)> done)
{
    auto refused = std::make_shared<QString>();
    QNetworkReply *reply = get(endpoint, limits, refused);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, refused] {
        *body += reply->readAll();
        // The manifest is gathered in memory, so its size is checked as it grows rather than at
        // the end.
        if (body->size() > maxManifestBytes && refused->isEmpty()) {
            *refused = QStringLiteral("a informação de versões é grande demais");
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, refused, done] {
        reply->deleteLater();
        // Cleared before done is called, so that done can start the next request without get()
        // cancelling this finished one.
        if (m_reply == reply)
            m_reply = nullptr;
        // Comes before the reply's own error: after an abort that error says only that the
        // operation was cancelled.
        if (!refused->isEmpty())
            return done(fail(*refused));
        if (reply->error() != QNetworkReply::NoError)
            return done(fail(failureOf(reply)));
        *body += reply->readAll();
        Result<UpdateManifest> read = parseManifest(*body);
        // The content type matters only once parsing has failed, so a valid manifest served as
        // HTML is still accepted. A web page in its place gets a message that says so.
        if (!read && reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(QLatin1String("html")))
            return done(fail(notAManifestText(QStringLiteral("uma página web"))));
        done(std::move(read));
    });
}

void UpdateClient::download(const UpdateTarget &target, NetworkLimits limits, qint64 maxBytes, QIODevice *sink,
                            std::function<void(qint64, qint64)> progress, std::function<void(Status)> done)
{
    // The smaller of the announced size and the caller's cap: 30 MB announced under a 100 MB cap
    // gives 30 MB, and with no announced size the cap alone applies.
    const qint64 limit = std::min(target.size.value_or(maxBytes), maxBytes);
    auto refused = std::make_shared<QString>();
    auto received = std::make_shared<qint64>(0);
    QNetworkReply *reply = get(target.url, limits, refused);
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, limit, refused] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // Turns away an oversized answer by its header, before the body is taken. A missing
        // Content-Length reads as 0 and passes; the count in take() then enforces the limit.
        if (length > limit && refused->isEmpty()) {
            *refused = QStringLiteral("a atualização é maior do que o anunciado (%1 MB)").arg(length / (1024 * 1024));
            reply->abort();
        }
    });
    // Moves what has arrived into the sink and returns false once the download has been refused.
    // Both the readyRead and finished handlers use it, so every byte goes through the same checks.
    auto take = [reply, sink, received, limit, refused] {
        if (!refused->isEmpty())
            return false;
        const QByteArray chunk = reply->readAll();
        *received += chunk.size();
        // Checked before writing, so the sink never receives more than the limit.
        if (*received > limit) {
            *refused = QStringLiteral("a atualização é maior do que o anunciado");
            reply->abort();
            return false;
        }
        // A short write ends the download. The sink keeps what was written before, here as in
        // every other failure.
        if (sink->write(chunk) != chunk.size()) {
            *refused = QStringLiteral("não há espaço para guardar a atualização enquanto chega (disco cheio?)");
            reply->abort();
            return false;
        }
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, take, received, progress] {
        if (take() && progress)
            progress(*received, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, take, received, refused, target, done] {
        reply->deleteLater();
        if (m_reply == reply)
            m_reply = nullptr;
        // Collects bytes still buffered when the reply ends. It may itself refuse the download, so
        // the check of refused must follow it.
        if (refused->isEmpty() && reply->error() == QNetworkReply::NoError)
            take();
        if (!refused->isEmpty())
            return done(fail(*refused));
        if (reply->error() != QNetworkReply::NoError)
            return done(fail(failureOf(reply)));
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A length of 0 means the server gave none, and only the announced size is compared. With
        // 5000 announced and 4999 received, the download counts as incomplete even though the
        // network reported no error.
        if ((length > 0 && *received != length) || (target.size && *received != *target.size))
            return done(fail(QStringLiteral("a atualização chegou incompleta")));
        done(Done{});
    });
}

} // namespace ombrel::app
