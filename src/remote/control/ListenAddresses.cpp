/*
 * Builds the list of addresses offered for listening and adds a stored one that is no longer among
 * them. The lookup asks Qt for the interfaces at each call, so the result holds for that moment
 * only.
 */
#include "remote/control/ListenAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace ombrel::remote {

QList<ListenAddress> listenAddresses()
{
    QList<ListenAddress> out{{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1 (só este computador)")}};
    QList<ListenAddress> six;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp) || i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            // A link-local IPv6 address needs its interface named to be reached at all.
            if (a.isLoopback() || a.isLinkLocal())
                continue;
            const ListenAddress entry{a.toString(), QStringLiteral("%1 (%2)").arg(a.toString(), i.humanReadableName())};
            (a.protocol() == QAbstractSocket::IPv4Protocol ? out : six).append(entry);
        }
    }
    return out + six;
}

QList<ListenAddress> withKept(QList<ListenAddress> addresses, const QString &kept)
{
    if (kept.isEmpty())
        return addresses;
    for (const ListenAddress &a : addresses)
        if (a.address == kept)
            return addresses;
    const QHostAddress h(kept);
    addresses.append({kept, h == QHostAddress::AnyIPv4 || h == QHostAddress::Any
                                ? QStringLiteral("%1 (todos os endereços)").arg(kept)
                                : QStringLiteral("%1 (não está ligado agora)").arg(kept)});
    return addresses;
}

} // namespace ombrel::remote
