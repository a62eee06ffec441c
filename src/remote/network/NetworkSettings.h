#pragma once
// What the settings record says about the local network:
// {"network": {"on", "address", "port", "keepCodes"}}, and the values of the
// settings page "Rede local" as typed, checked and turned into them. A
// reader never fails: a field of the wrong kind is its default. No widgets.
#include "remote/control/ShowControlForm.h"
#include "remote/network/NetworkStart.h"
#include "services/Json.h"

#include <QList>
#include <QString>

namespace ombrel::remote {

struct NetworkSettings {
    bool on = false;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 8765;
    // The codes of the last show serve the next one in this run, so the
    // phones' QR codes printed for the house stay good; otherwise each show
    // makes new ones.
    bool keepCodes = false;
    bool operator==(const NetworkSettings &) const = default;
};

NetworkSettings networkSettings(const Json &record);
void storeNetworkSettings(Json &record, const NetworkSettings &settings);
// The start the server gets from these settings; none when they are off.
std::optional<NetworkStart> networkStart(const NetworkSettings &settings);

struct NetworkForm {
    bool on = false;
    QString address;
    QString port;
    bool keepCodes = false;

    static NetworkForm of(const NetworkSettings &stored);
    QList<FormProblem> problems() const;
    // Call only when problems() is empty.
    NetworkSettings applied() const;
};

} // namespace ombrel::remote
