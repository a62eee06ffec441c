#pragma once
// The addresses of this computer a listener can be opened on, as the
// settings pages offer them: the loopback first (the default, reachable from
// this computer only), then each interface that is up, IPv4 before IPv6.
#include <QList>
#include <QString>

namespace ombrel::remote {

struct ListenAddress {
    QString address;   // "192.168.1.20"
    QString label;     // "192.168.1.20 (eth0)"
};

QList<ListenAddress> listenAddresses();
// `addresses` with `kept` (a stored address no interface has now, a cable
// unplugged) after them, so choosing nothing never changes it.
QList<ListenAddress> withKept(QList<ListenAddress> addresses, const QString &kept);

} // namespace ombrel::remote
