/*
 * Turns the settings record into typed settings and back, and lays the start flags over them.
 * Reading starts from the defaults and overwrites a field only when the record holds a value of
 * the right kind and range. Flags are parsed first into optionals, so `withFlags` can tell a flag
 * that was not given from one given with an empty value; it changes a copy, and nothing here
 * writes that copy to the record. Passcodes are hashed as soon as they come in as text, and from
 * then on only salt and hash travel.
 */
#include "remote/control/RemoteSettings.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

namespace ombrel::remote {

namespace {

// The salt goes before the UTF-8 bytes of the code, so the same code under another salt gives
// another hash. Changing the order or the encoding would make every stored passcode stop matching.
QByteArray hashOf(const QByteArray &salt, const QString &code)
{
    return QCryptographicHash::hash(QByteArray(salt + code.toUtf8()), QCryptographicHash::Sha256);
}

QString text(const Json &j, const char *name, const QString &fallback)
{
    // On a value that is not an object find() gives end(), so this too ends in the fallback.
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

} // namespace

Passcode Passcode::of(const QString &code)
{
    Passcode p;
    if (code.isEmpty())
        return p;
    // Sized before it is filled: the 16 bytes are written as four 32-bit numbers straight into the
    // array's buffer.
    p.m_salt.resize(16);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(p.m_salt.data()), 4);
    p.m_hash = hashOf(p.m_salt, code);
    return p;
}

bool Passcode::matches(const QString &code) const
{
    // With no passcode set, whatever code is given matches, the empty one included.
    if (none())
        return true;
    const QByteArray h = hashOf(m_salt, code);
    // Every byte compared, so the time taken says nothing of how close it was.
    unsigned char diff = h.size() == m_hash.size() ? 0 : 1;
    // The shorter length bounds the loop so neither array is read past its end; a difference in
    // length has already set `diff`.
    for (qsizetype i = 0; i < std::min(h.size(), m_hash.size()); ++i)
        diff |= static_cast<unsigned char>(h[i] ^ m_hash[i]);
    return diff == 0;
}

Json Passcode::toJson() const
{
    // Stored as JSON null, which fromJson() reads back as no passcode because it is not an object.
    if (none())
        return nullptr;
    return Json{{"salt", m_salt.toHex().toStdString()}, {"hash", m_hash.toHex().toStdString()}};
}

Passcode Passcode::fromJson(const Json &json)
{
    Passcode p;
    if (!json.is_object())
        return p;
    p.m_salt = QByteArray::fromHex(text(json, "salt", {}).toLatin1());
    p.m_hash = QByteArray::fromHex(text(json, "hash", {}).toLatin1());
    if (p.m_hash.size() != 32)
        p.m_hash.clear();
    return p;
}

RemoteSettings remoteSettings(const Json &record)
{
    RemoteSettings s;
    // A negative or non-numeric value leaves the default of 300 ms, while one that is too large is
    // cut down: 25000 becomes 10000. The ten seconds are also the most the settings form accepts.
    if (const auto it = record.find("goMinMs"); it != record.end() && it->is_number() && it->get<double>() >= 0)
        s.minGoMs = qint64(std::min(it->get<double>(), 10'000.0));
    if (const auto m = record.find("midi"); m != record.end() && m->is_object()) {
        if (const auto on = m->find("on"); on != m->end() && on->is_boolean())
            s.midi.on = on->get<bool>();
        s.midi.port = text(*m, "port", {});
        // Checked as a long long before narrowing to int, so a huge number is refused instead of
        // wrapping into the range.
        if (const auto d = m->find("device"); d != m->end() && d->is_number_integer() && d->get<long long>() >= 0
                                               && d->get<long long>() <= 0x7F)
            s.midi.device = int(d->get<long long>());
        if (const auto j = m->find("jack"); j != m->end() && j->is_boolean())
            s.midi.jack = j->get<bool>();
        if (const auto map = m->find("map"); map != m->end())
            s.midi.map = midi::MidiMapping::fromJson(*map);
    }
    // Read last because a record without an "osc" object returns right here; a field read below
    // this point would be lost for such a record.
    const auto it = record.find("osc");
    if (it == record.end() || !it->is_object())
        return s;
    const Json &o = *it;
    if (const auto on = o.find("on"); on != o.end() && on->is_boolean())
        s.osc.on = on->get<bool>();
    s.osc.address = text(o, "address", s.osc.address);
    if (const auto port = o.find("port"); port != o.end() && port->is_number_integer()) {
        const auto n = port->get<long long>();
        // The range is tested before the cast: 65536 would otherwise become port 0.
        if (n >= 0 && n <= 65535)   // 0: any free port
            s.osc.port = quint16(n);
    }
    if (const auto pass = o.find("passcode"); pass != o.end())
        s.osc.passcode = Passcode::fromJson(*pass);
    // Entries that are not strings are dropped one by one, and the others keep their order.
    if (const auto allowed = o.find("allowed"); allowed != o.end() && allowed->is_array())
        for (const Json &a : *allowed)
            if (a.is_string())
                s.osc.allowed << QString::fromStdString(a.get<std::string>());
    return s;
}

Json oscJson(const OscSettings &osc)
{
    Json allowed = Json::array();
    for (const QString &a : osc.allowed)
        allowed.push_back(a.toStdString());
    return Json{{"on", osc.on},
                {"address", osc.address.toStdString()},
                {"port", osc.port},
                {"passcode", osc.passcode.toJson()},
                {"allowed", allowed}};
}

Json midiJson(const MidiSettings &midi)
{
    return Json{{"on", midi.on},
                {"port", midi.port.toStdString()},
                {"device", midi.device},
                {"jack", midi.jack},
                {"map", midi.map.toJson()}};
}

void storeRemoteSettings(Json &record, const RemoteSettings &settings)
{
    // Each assignment replaces the whole field, so keys inside the old "osc" or "midi" that these
    // settings don't know are gone afterwards.
    record["osc"] = oscJson(settings.osc);
    record["midi"] = midiJson(settings.midi);
    record["goMinMs"] = settings.minGoMs;
}

ParsedFlags parseRemoteFlags(const QStringList &args)
{
    ParsedFlags out;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool takesValue = a == QLatin1String("--osc") || a == QLatin1String("--osc-address")
                                || a == QLatin1String("--osc-passcode") || a == QLatin1String("--midi-port");
        if (a == QLatin1String("--present")) {
            out.flags.present = true;
            continue;
        }
        // Arguments not known here are passed over without an error.
        if (!takesValue)
            continue;
        // On an error the flags read so far stay in `out.flags`, so the caller has to look at
        // `error` before using them.
        if (i + 1 >= args.size()) {
            out.error = QStringLiteral("falta o valor de %1").arg(a);
            return out;
        }
        // Takes the next argument as the value whatever it looks like, and steps past it so that
        // it is not read as a flag too.
        const QString value = args[++i];
        if (a == QLatin1String("--osc")) {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            // "abc" and "-1" fail the conversion, "70000" fails the range; 0 passes.
            if (!ok || port > 65535) {
                out.error = QStringLiteral("--osc leva um número de porta, não «%1»").arg(value);
                return out;
            }
            out.flags.oscPort = quint16(port);
        } else if (a == QLatin1String("--osc-address")) {
            out.flags.oscAddress = value;
        } else if (a == QLatin1String("--midi-port")) {
            out.flags.midiPort = value;
        } else {
            // Only --osc-passcode is left here, since `takesValue` lets just four flags through. A
            // fifth flag with a value needs its own branch above.
            out.flags.oscPasscode = value;
        }
    }
    return out;
}

RemoteSettings withFlags(RemoteSettings s, const RemoteFlags &f)
{
    // Giving a port also switches OSC on for the run. An address or a passcode alone changes only
    // that value and leaves `on` as stored.
    if (f.oscPort) {
        s.osc.on = true;
        s.osc.port = *f.oscPort;
    }
    if (f.oscAddress)
        s.osc.address = *f.oscAddress;
    if (f.oscPasscode)
        s.osc.passcode = Passcode::of(*f.oscPasscode);
    // Naming a MIDI port switches MIDI on in the same way.
    if (f.midiPort) {
        s.midi.on = true;
        s.midi.port = *f.midiPort;
    }
    return s;
}

} // namespace ombrel::remote
