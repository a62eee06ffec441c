/*
 * Turns the program's network flags into an optional start, and writes a server's codes to a file.
 * Parsing gathers the values in a local start and hands it over only after the whole list was read
 * without an error and --network was among the flags, so a result with an error never carries a
 * start. Failures of both come back as Portuguese text for the caller to show.
 */
#include "remote/network/NetworkStart.h"

#include "remote/network/NetworkServer.h"

#include <QFileDevice>
#include <QSaveFile>

namespace ombrel::remote {

NetworkFlags networkFlags(const QStringList &arguments)
{
    NetworkFlags flags;
    NetworkStart start;
    bool on = false;
    bool addressGiven = false;
    bool codesGiven = false;
    // Starts at 1 because the first argument is the program's name. A flag given twice keeps its
    // last value.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        const bool known = arg == QLatin1String("--network") || arg == QLatin1String("--network-address")
                           || arg == QLatin1String("--codes");
        if (!known)
            continue;
        if (i + 1 >= arguments.size()) {
            flags.error = QStringLiteral("%1 precisa de um valor").arg(arg);
            return flags;
        }
        // Taking the value moves the index past it, so it is not looked at as a flag: in "--codes
        // --network 8765" the file is named "--network", 8765 is skipped as unknown, and the check
        // after the loop reports an error.
        const QString value = arguments[++i];
        if (arg == QLatin1String("--network")) {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            if (!ok || port == 0 || port > 65535) {
                flags.error = QStringLiteral("--network: a porta «%1» não é um número de 1 a 65535").arg(value);
                return flags;
            }
            start.port = quint16(port);
            on = true;
        } else if (arg == QLatin1String("--network-address")) {
            if (!start.address.setAddress(value)) {
                flags.error = QStringLiteral("--network-address: «%1» não é um endereço IP").arg(value);
                return flags;
            }
            addressGiven = true;
        } else {
            start.codesFile = value;
            codesGiven = true;
        }
    }
    // Tested after the loop because the flags may come in any order.
    if (!on && (addressGiven || codesGiven)) {
        flags.error = QStringLiteral("--network-address e --codes só valem com --network PORTA");
        return flags;
    }
    if (on)
        flags.start = start;
    return flags;
}

QString networkHelp()
{
    return QStringLiteral(
        "  --network PORTA            abre a rede local nesta porta ao apresentar\n"
        "  --network-address ENDEREÇO só neste endereço (sem ela: em todos os do computador)\n"
        "  --codes FICHEIRO           escreve os códigos e os endereços das páginas em JSON\n");
}

std::optional<QString> writeCodes(const NetworkServer &server, const QString &file)
{
    // QSaveFile writes to a temporary file and renames it on commit, so an earlier file stays
    // whole until the new one is complete.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Os códigos não foram escritos em %1: %2").arg(file, out.errorString());
    // Set before the write, so that the codes do not first land in a file with wider permissions.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(server.codesJson());
    // commit() also fails when the write before it failed, so this one test covers both.
    if (!out.commit())
        return QStringLiteral("Os códigos não foram escritos em %1: %2").arg(file, out.errorString());
    return std::nullopt;
}

} // namespace ombrel::remote
