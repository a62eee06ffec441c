#pragma once
// Looking for a newer version and installing it: the manifest read, the
// new program downloaded, its signature checked against the configured
// public key before anything on disk changes, then put in place.
#include "services/update/UpdateClient.h"

#include <QObject>
#include <optional>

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

    static constexpr int checkTimeoutMs = 10000;
    static constexpr int downloadTimeoutMs = 30000;   // without a byte arriving

    const UpdateSource &source() const { return m_source; }
    void setTimeouts(int checkMs, int downloadMs) { m_checkMs = checkMs; m_downloadMs = downloadMs; }

    // None when the running version is the newest.
    void check(std::function<void(Result<std::optional<UpdateFound>>)> done);
    // `progress` gets the texts to show. On success the new program is in place.
    void install(const UpdateFound &update, std::function<void(const QString &)> progress,
                 std::function<void(Status)> done);

    // Checks `bytes` against the configured key and `signature` (base64 of a
    // signature file).
    static Status verify(const QByteArray &bytes, const QString &signature, const QString &publicKey);

private:
    UpdateSource m_source;
    UpdateClient m_client;
    int m_checkMs = checkTimeoutMs;
    int m_downloadMs = downloadTimeoutMs;
};

} // namespace ombrel::app
