#pragma once
// Following another computer from the command line, for unattended set-ups
// and tests:
//   --follow ADDR:PORT (--follow-code CODE | --follow-codes FILE)
//   [--follow-auto MS] [--follow-screens]
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::remote::follow {

struct FollowStart {
    QString host;               // "10.0.0.5", "[::1]"
    quint16 port = 8765;
    QString code;               // the main one's stage code
    qint64 autoMs = 1500;       // automatic take-over after this silence; 0: by hand only
    bool screens = false;       // the projection outputs show what the main one shows
};

struct FollowFlags {
    std::optional<FollowStart> start;
    QString error;              // Portuguese, when the flags are wrong
};

FollowFlags followFlags(const QStringList &arguments);
QString followHelp();

// "10.0.0.5:8765", "[::1]:8765", or the address of a page ("http://10.0.0.5:8765/palco#c=…",
// whose code is taken too); none when it names no address and port.
struct FollowAddress {
    QString host;
    quint16 port = 0;
    QString code;               // from a page's address, else empty
};
std::optional<FollowAddress> parseFollowAddress(const QString &text);

// The stage code of a codes file written by --codes; a Portuguese reason otherwise.
struct CodeRead {
    QString code;
    QString error;
};
CodeRead stageCodeFromFile(const QString &file);

} // namespace ombrel::remote::follow
