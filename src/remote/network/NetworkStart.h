#pragma once
// The server switched on from the command line, for set-ups that run
// unattended and for tests:
//   --network PORT [--network-address ADDR] [--codes FILE]
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::remote {

class NetworkServer;

struct NetworkStart {
    quint16 port = 8765;
    QHostAddress address = QHostAddress::Any;
    QString codesFile;   // empty: the codes are written nowhere
};

struct NetworkFlags {
    std::optional<NetworkStart> start;   // none: --network was not given
    QString error;                       // a Portuguese reason when the flags are wrong
};

NetworkFlags networkFlags(const QStringList &arguments);

// The lines --help shows for these flags.
QString networkHelp();

// Writes the codes and the addresses as JSON to `file`, readable by its owner
// only; a Portuguese reason when it cannot.
std::optional<QString> writeCodes(const NetworkServer &server, const QString &file);

} // namespace ombrel::remote
