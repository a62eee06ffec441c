/*
 * Runs one HTTP request at a time: get() cancels the reply still in flight before it starts the
 * next, and m_reply tracks the current one. fetchManifest and download gather the body as it
 * arrives, abort when a limit is passed and answer through `done` from the finished handler. A
 * request dropped by cancel() never calls its `done`.
 */
#include "services/update/UpdateClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace ombrel::app {

namespace {

// An HTTP error status goes before Qt's own text. Without a response the attribute converts to 0
// and errorString() is used. serverHasNothing looks for the words "status code", so the two must
// stay in step.
QString failureOf(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("status code %1").arg(status);
    return reply->errorString();
}

} // namespace

UpdateClient::UpdateClient(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
}

QNetworkReply *UpdateClient::get(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    // Counts time without any transfer, not the whole duration, so a slow download that keeps
    // moving is not cut off.
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Ombrel"));
    cancel();
    m_reply = m_net->get(request);
    return m_reply;
}

void UpdateClient::cancel()
{
    if (m_reply) {
        // Disconnecting comes first because abort() emits finished(), which would otherwise run
        // the handler and its `done`.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void UpdateClient::fetchManifest(const QUrl &endpoint, int timeoutMs, std::function<void(Result<UpdateManifest>)> done)
{
    QNetworkReply *reply = get(endpoint, timeoutMs);
    auto body = std::make_shared<QByteArray>();
    auto tooBig = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, tooBig] {
        *body += reply->readAll();
        // The flag is set before abort(), since the finished handler reads it to tell this case
        // from a network error.
        if (body->size() > maxManifestBytes && !*tooBig) {
            *tooBig = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, tooBig, done] {
        reply->deleteLater();
        if (*tooBig)
            return done(fail(QStringLiteral("a informação de versões é grande demais")));
        if (reply->error() != QNetworkReply::NoError)
            return done(fail(failureOf(reply)));
        *body += reply->readAll();
        // parseManifest checks the size again, which also covers bytes added by the last
        // readAll().
        done(parseManifest(*body));
    });
}

void UpdateClient::download(const UpdateTarget &target, int timeoutMs, std::function<void(qint64, qint64)> progress,
                            std::function<void(Result<QByteArray>)> done)
{
    // An announced size can lower the limit but not raise it: 80 MB announced gives 80 MB, 900 MB
    // or no size gives 500 MB.
    const qint64 limit = std::min(target.size.value_or(maxDownloadBytes), maxDownloadBytes);
    QNetworkReply *reply = get(target.url, timeoutMs);
    auto body = std::make_shared<QByteArray>();
    auto refused = std::make_shared<QString>();
    // Refuses on the declared length before the body is read. A missing header counts as 0 and
    // passes, leaving the limit to the readyRead handler.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, limit, refused] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > limit && refused->isEmpty()) {
            *refused = QStringLiteral("a atualização é maior do que o anunciado (%1 MB)").arg(length / (1024 * 1024));
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, limit, refused, progress] {
        *body += reply->readAll();
        if (body->size() > limit && refused->isEmpty()) {
            *refused = QStringLiteral("a atualização é maior do que o anunciado");
            reply->abort();
            return;
        }
        if (progress)
            progress(body->size(), reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, refused, target, done] {
        reply->deleteLater();
        if (!refused->isEmpty())
            return done(fail(*refused));
        if (reply->error() != QNetworkReply::NoError)
            return done(fail(failureOf(reply)));
        *body += reply->readAll();
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A length of 0 means the server declared none and is not compared; a size in the manifest
        // must match to the byte.
        if ((length > 0 && body->size() != length) || (target.size && body->size() != *target.size))
            return done(fail(QStringLiteral("a atualização chegou incompleta")));
        done(std::move(*body));
    });
}

} // namespace ombrel::app
