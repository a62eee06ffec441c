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

// Why a check failed, for people: the server has nothing, or no connection.
QString checkFailureReason(const QString &error);
bool serverHasNothing(const QString &error);

} // namespace ombrel::app
