#pragma once
// Looking for a newer version and installing it: the manifest read, the
// new program downloaded, its signature checked against the configured
// public key before anything on disk changes, then put in place.
#include "services/update/UpdateClient.h"

#include <QObject>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace ombrel::app {

struct UpdateSource {
    QUrl endpoint;
    QString publicKey;      // base64 of a minisign public-key file; empty: never install
    QString version;        // the running one
    QString executable;     // the file replaced
    const char *target = linuxTarget;
};

struct UpdateFound {
    QString version;
    QString notes;          // cleaned
    UpdateManifest manifest;
};

class Updater : public QObject {
    Q_OBJECT
public:
    explicit Updater(UpdateSource source, QObject *parent = nullptr);
    ~Updater() override;

    static constexpr int checkTimeoutMs = 10000;
    // The manifest is small: its whole answer has the check's time.
    static constexpr NetworkLimits checkLimits{checkTimeoutMs, checkTimeoutMs, 1};
    // A program of a few tens of megabytes on a slow line: a generous whole,
    // but at least 64 KB in every 30 s.
    static constexpr NetworkLimits downloadLimits{20 * 60 * 1000, 30000, 64 * 1024};

    const UpdateSource &source() const { return m_source; }
    void setLimits(NetworkLimits check, NetworkLimits download, qint64 maxDownload = maxDownloadBytes)
    {
        m_checkLimits = check;
        m_downloadLimits = download;
        m_maxDownload = maxDownload;
    }

    // None when the running version is the newest.
    void check(std::function<void(Result<std::optional<UpdateFound>>)> done);
    // `progress` gets the texts to show. On success the new program is in place.
    void install(const UpdateFound &update, std::function<void(const QString &)> progress,
                 std::function<void(Status)> done);
    // Stops a check or a download under way: its answer never comes, and
    // nothing on disk has changed.
    void cancel();

    // The trusted comment a release is signed with, which ties the signature
    // to one version for one target: "ombrel 0.12.0 linux-x86_64".
    static QString trustedCommentFor(const QString &version, const QString &target);

    // Checks `bytes` against the configured key and `signature` (base64 of a
    // signature file), whose trusted comment must read `trustedComment`.
    static Status verify(QByteArrayView bytes, const QString &signature, const QString &publicKey,
                         const QString &trustedComment);

private:
    UpdateSource m_source;
    UpdateClient m_client;
    NetworkLimits m_checkLimits = checkLimits;
    NetworkLimits m_downloadLimits = downloadLimits;
    qint64 m_maxDownload = maxDownloadBytes;
    std::unique_ptr<QTemporaryFile> m_download;
};

} // namespace ombrel::app
