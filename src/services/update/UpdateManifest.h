#pragma once
// The update server's manifest: the version on offer, its notes and, per
// target, where the new program is and its minisign signature.
#include "script/Result.h"
#include "services/Json.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QUrl>
#include <optional>

namespace ombrel::app {

// This build's target in the manifest.
inline constexpr const char *linuxTarget = "linux-x86_64";
// Above this a download is refused whatever the manifest says.
inline constexpr qint64 maxDownloadBytes = 500LL * 1024 * 1024;
// A manifest is a few kilobytes; notes of a release a page or two.
inline constexpr qint64 maxManifestBytes = 1024 * 1024;

struct UpdateTarget {
    QUrl url;
    QString signature;        // base64 of a minisign signature file
    std::optional<qint64> size;
};

struct UpdateManifest {
    QString version;
    QString notes;
    QString pubDate;
    Json platforms;
    std::optional<UpdateTarget> target(const char *name) const;
};

Result<UpdateManifest> parseManifest(const QByteArray &bytes);

// -1, 0 or 1; dotted numbers ("0.9.5" < "0.11.0"), a pre-release suffix
// ("1.0.0-beta") before its release. Nothing when one is not a version.
std::optional<int> compareVersions(const QString &a, const QString &b);

// Release notes for display: markdown marks of headings, bold, code and
// emphasis removed.
QString cleanNotes(const QString &notes);

// The failures the client gives, so that a server that answered badly is
// never taken for a missing connection.
QString httpFailureText(int status);                  // "o servidor respondeu com o erro HTTP 500"
QString noConnectionText(const QString &detail);      // "sem ligação: " + detail
QString timedOutText();                               // no whole answer within the time limit
QString tooSlowText();                                // an answer that trickles
QString notAManifestText(const QString &what);        // "a resposta é <what>, não uma informação de versões…"

enum class CheckFailure {
    NoConnection,   // nothing answered, or not in time
    NothingThere,   // the server has no manifest here (404, 403)
    BadAnswer,      // the server answered with something else: an error status, not a manifest, …
};
CheckFailure checkFailureKind(const QString &error);
// Why a check failed, for people: no connection, the server has nothing,
// or what was wrong with what it answered.
QString checkFailureReason(const QString &error);
bool serverHasNothing(const QString &error);

} // namespace ombrel::app
