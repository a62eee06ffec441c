/*
 * Reads the command-line flags for following another computer and settles them into either a
 * complete start, an error text, or neither when following was not asked for. followFlags goes
 * through the arguments once, passing addresses to parseFollowAddress and code files to
 * stageCodeFromFile. Rules that involve several flags wait until the end, so the flags may come in
 * any order.
 */
#include "remote/follow/FollowStart.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace ombrel::remote::follow {

std::optional<FollowAddress> parseFollowAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    FollowAddress out;
    QUrl url;
    if (text.contains(QLatin1String("://"))) {
        url = QUrl(text);
        const QString fragment = url.fragment();
        if (fragment.startsWith(QLatin1String("c=")))
            out.code = fragment.mid(2);
    } else {
        url = QUrl(QStringLiteral("ws://") + text);
    }
    // QUrl gives -1 when no port was typed, so an address without one is refused instead of
    // getting a default.
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || url.port() > 65535)
        return std::nullopt;
    // Only an IP address: a name would be looked up outside the venue's network.
    const QHostAddress address(url.host());
    if (address.isNull())
        return std::nullopt;
    // The brackets go back around an IPv6 address so that a port can follow it: ::1 becomes [::1].
    out.host = address.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                                                                    : address.toString();
    out.port = quint16(url.port());
    return out;
}

CodeRead stageCodeFromFile(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("--follow-codes: %1 não abriu (%2)").arg(file, in.errorString())};
    // At most 64 KB are read. Text that does not parse as JSON, including a longer file cut off
    // here, gives an empty object and so ends in the missing-code error below.
    const QJsonObject o = QJsonDocument::fromJson(in.read(64 * 1024)).object();
    const QString code = o.value(QStringLiteral("stage")).toString();
    if (code.isEmpty())
        return {{}, QStringLiteral("--follow-codes: %1 não tem o código do palco").arg(file)};
    return {code, {}};
}

FollowFlags followFlags(const QStringList &arguments)
{
    FollowFlags flags;
    FollowStart start;
    bool on = false, codeGiven = false, extra = false;
    // Starts at 1 to pass over the program's name. Arguments not known here are skipped without an
    // error, as other parts of the command line may own them.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--follow-screens")) {
            start.screens = true;
            extra = true;
            continue;
        }
        const bool known = arg == QLatin1String("--follow") || arg == QLatin1String("--follow-code")
                           || arg == QLatin1String("--follow-codes") || arg == QLatin1String("--follow-auto");
        if (!known)
            continue;
        if (i + 1 >= arguments.size()) {
            flags.error = QStringLiteral("%1 precisa de um valor").arg(arg);
            return flags;
        }
        // Moves past the value too, so it is not examined as a flag on the next round.
        const QString value = arguments[++i];
        if (arg == QLatin1String("--follow")) {
            const auto address = parseFollowAddress(value);
            if (!address) {
                flags.error = QStringLiteral("--follow: «%1» não é ENDEREÇO:PORTA").arg(value);
                return flags;
            }
            start.host = address->host;
            start.port = address->port;
            // Only a code that is present replaces an earlier one, so a plain address after
            // --follow-code leaves that code alone. Between several given codes the last wins.
            if (!address->code.isEmpty()) {
                start.code = address->code;
                codeGiven = true;
            }
            on = true;
        } else if (arg == QLatin1String("--follow-code")) {
            start.code = value;
            codeGiven = true;
        } else if (arg == QLatin1String("--follow-codes")) {
            const CodeRead read = stageCodeFromFile(value);
            if (!read.error.isEmpty()) {
                flags.error = read.error;
                return flags;
            }
            start.code = read.code;
            codeGiven = true;
        } else {
            bool ok = false;
            const qint64 ms = value.toLongLong(&ok);
            // 0 is accepted and means by hand only; the upper end is ten minutes.
            if (!ok || ms < 0 || ms > 600'000) {
                flags.error = QStringLiteral("--follow-auto: «%1» não é um tempo em ms de 0 a 600000").arg(value);
                return flags;
            }
            start.autoMs = ms;
            extra = true;
        }
    }
    // Without an address these flags would have no effect, so they are reported instead of being
    // silently ignored.
    if (!on && (codeGiven || extra)) {
        flags.error = QStringLiteral("--follow-code, --follow-codes, --follow-auto e --follow-screens só valem com --follow ENDEREÇO:PORTA");
        return flags;
    }
    // Checks the code itself and not `codeGiven`, so an empty value after --follow-code is caught
    // as well.
    if (on && start.code.isEmpty()) {
        flags.error = QStringLiteral("--follow precisa do código do palco: --follow-code CÓDIGO ou --follow-codes FICHEIRO");
        return flags;
    }
    if (on)
        flags.start = start;
    return flags;
}

QString followHelp()
{
    // The 1500 in this text repeats the default of FollowStart::autoMs; the two have to be changed
    // together.
    return QStringLiteral(
        "  --follow ENDEREÇO:PORTA    segue a apresentação de outro computador (a sua rede local)\n"
        "  --follow-code CÓDIGO       o código do palco desse computador\n"
        "  --follow-codes FICHEIRO    ou o ficheiro de códigos que ele escreveu com --codes\n"
        "  --follow-auto MS           toma o lugar sozinho após MS sem notícias (predefinido: 1500; 0: só à mão)\n"
        "  --follow-screens           as saídas de projeção mostram o que o principal mostra\n");
}

} // namespace ombrel::remote::follow
