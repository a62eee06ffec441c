/*
 * Moves the local network's settings between a JSON record, a typed struct and the text fields of
 * a form. Reading starts from the struct's defaults and overwrites just the fields that pass their
 * own check, so one bad field does not cost the others.
 */
#include "remote/network/NetworkSettings.h"

#include <QHostAddress>
#include <nlohmann/json.hpp>

namespace ombrel::remote {

NetworkSettings networkSettings(const Json &record)
{
    NetworkSettings s;
    const auto it = record.find("network");
    if (it == record.end() || !it->is_object())
        return s;
    const Json &n = *it;
    if (const auto on = n.find("on"); on != n.end() && on->is_boolean())
        s.on = on->get<bool>();
    if (const auto a = n.find("address"); a != n.end() && a->is_string()
                                          && !QHostAddress(QString::fromStdString(a->get<std::string>())).isNull())
        s.address = QString::fromStdString(a->get<std::string>());
    // Read as long long so that the range is tested before narrowing: 65537 cast straight to
    // quint16 would become port 1.
    if (const auto p = n.find("port"); p != n.end() && p->is_number_integer() && p->get<long long>() >= 1
                                       && p->get<long long>() <= 65535)
        s.port = quint16(p->get<long long>());
    if (const auto k = n.find("keepCodes"); k != n.end() && k->is_boolean())
        s.keepCodes = k->get<bool>();
    return s;
}

void storeNetworkSettings(Json &record, const NetworkSettings &s)
{
    // Replaces the whole "network" object, so keys in it other than these four are dropped; the
    // rest of the record stays.
    record["network"] = Json{{"on", s.on}, {"address", s.address.toStdString()}, {"port", s.port}, {"keepCodes", s.keepCodes}};
}

std::optional<NetworkStart> networkStart(const NetworkSettings &s)
{
    if (!s.on)
        return std::nullopt;
    NetworkStart start;
    // codesFile keeps its empty default: a start made from the settings names no file for the
    // codes.
    start.address = QHostAddress(s.address);
    start.port = s.port;
    return start;
}

NetworkForm NetworkForm::of(const NetworkSettings &s)
{
    return NetworkForm{s.on, s.address, QString::number(s.port), s.keepCodes};
}

QList<FormProblem> NetworkForm::problems() const
{
    QList<FormProblem> out;
    if (!ipAddress(address))
        out.append({QStringLiteral("nAddress"), QStringLiteral("«%1» não é um endereço IP").arg(address.trimmed())});
    bool ok = false;
    // Empty text, letters and a minus sign are refused through ok; 0 and 65536 parse well and need
    // the range test.
    const uint n = port.trimmed().toUInt(&ok);
    if (!ok || n == 0 || n > 65535)
        out.append({QStringLiteral("nPort"), QStringLiteral("A porta é um número de 1 a 65535")});
    return out;
}

NetworkSettings NetworkForm::applied() const
{
    NetworkSettings s;
    s.on = on;
    s.address = ipAddress(address).value_or(s.address);
    // Nothing is checked again here: the range test in problems() is what keeps this cast from
    // wrapping.
    s.port = quint16(port.trimmed().toUInt());
    s.keepCodes = keepCodes;
    return s;
}

} // namespace ombrel::remote
