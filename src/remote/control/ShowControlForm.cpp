/*
 * Converts between the stored settings and the text an operator edits, and finds what is wrong
 * with that text. `of` fills the form, `problems` lists the fields that don't parse, and `applied`
 * turns the form back into settings. The last two use the same small parsers, so what passes the
 * check is read the same way when applied.
 */
#include "remote/control/ShowControlForm.h"

#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace ombrel::remote {

namespace {

// Accepts "0,3", "0.3" and "0,3 s"; the second trim removes the space left once the "s" is cut
// off.
std::optional<double> seconds(QString text)
{
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.endsWith(QLatin1Char('s')))
        text.chop(1);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 10)
        return std::nullopt;
    return value;
}

QStringList addresses(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    // Empty parts are skipped, so a trailing comma or a blank line does not count as a bad
    // address.
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<int> deviceOf(const QString &text)
{
    bool ok = false;
    // Read in base 16: "10" is device 16, and "7F" is 127.
    const int value = text.trimmed().toInt(&ok, 16);
    if (!ok || value < 0 || value > 0x7F)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> ipAddress(const QString &text)
{
    const QString t = text.trimmed();
    const QHostAddress a(t);
    if (a.isNull())
        return std::nullopt;
    // Only IPv4 is held to three dots, as an IPv6 address is written with colons.
    if (a.protocol() == QAbstractSocket::IPv4Protocol && t.count(QLatin1Char('.')) != 3)
        return std::nullopt;
    return a.toString();
}

QString secondsText(qint64 ms)
{
    QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    // 300 gives "0,3" and 1250 gives "1,25"; seconds() reads the comma back.
    return pt.toString(double(ms) / 1000.0, 'g', 4);
}

ShowControlForm ShowControlForm::of(const RemoteSettings &s)
{
    // `newPasscode` and `clearPasscode` keep their defaults, so applying an untouched form leaves
    // the stored passcode as it is.
    ShowControlForm f;
    f.oscOn = s.osc.on;
    f.address = s.osc.address;
    f.port = QString::number(s.osc.port);
    f.allowed = s.osc.allowed.join(QStringLiteral(", "));
    f.minGo = secondsText(s.minGoMs);
    f.midiOn = s.midi.on;
    f.midiPort = s.midi.port;
    f.midiJack = s.midi.jack;
    // Padded to two digits and in capitals: 5 shows as "05", 127 as "7F".
    f.device = QStringLiteral("%1").arg(s.midi.device, 2, 16, QLatin1Char('0')).toUpper();
    f.map = s.midi.map;
    return f;
}

QList<FormProblem> ShowControlForm::problems() const
{
    QList<FormProblem> out;
    if (!ipAddress(address))
        out.append({QStringLiteral("cOscAddress"), QStringLiteral("«%1» não é um endereço IP").arg(address.trimmed())});
    bool ok = false;
    const uint n = port.trimmed().toUInt(&ok);
    if (!ok || n > 65535)
        out.append({QStringLiteral("cOscPort"), QStringLiteral("A porta é um número de 1 a 65535")});
    for (const QString &a : addresses(allowed))
        if (!ipAddress(a)) {
            out.append({QStringLiteral("cOscAllowed"), QStringLiteral("«%1» não é um endereço IP").arg(a)});
            // One problem for this field is enough, so only the first bad address is named.
            break;
        }
    if (!seconds(minGo))
        out.append({QStringLiteral("cMinGo"), QStringLiteral("O tempo entre dois GO é de 0 a 10 segundos")});
    if (!deviceOf(device))
        out.append({QStringLiteral("cMidiDevice"), QStringLiteral("O número do aparelho MSC vai de 00 a 7F (7F: todos)")});
    return out;
}

RemoteSettings ShowControlForm::applied(const RemoteSettings &stored) const
{
    RemoteSettings s = stored;
    s.osc.on = oscOn;
    s.osc.address = ipAddress(address).value_or(stored.osc.address);
    // Unlike the address, the interval and the device, the port has no stored value to fall back
    // on: text that doesn't parse would become 0.
    s.osc.port = quint16(port.trimmed().toUInt());
    if (!newPasscode.isEmpty())
        s.osc.passcode = Passcode::of(newPasscode);
    else if (clearPasscode)
        s.osc.passcode = Passcode();
    s.osc.allowed.clear();
    for (const QString &a : addresses(allowed))
        s.osc.allowed << ipAddress(a).value_or(a);
    // Rounded because a decimal such as 0,3 has no exact binary form, and cutting off the product
    // could lose a millisecond.
    s.minGoMs = std::llround(seconds(minGo).value_or(double(stored.minGoMs) / 1000.0) * 1000.0);
    s.midi.on = midiOn;
    s.midi.port = midiPort;
    s.midi.jack = midiJack;
    s.midi.device = deviceOf(device).value_or(stored.midi.device);
    s.midi.map = map;
    return s;
}

} // namespace ombrel::remote
