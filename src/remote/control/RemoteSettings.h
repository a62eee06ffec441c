#pragma once
// What the settings record says about driving the show from outside:
// {"osc": {"on", "address", "port", "passcode": {"salt", "hash"}, "allowed"},
//  "midi": {"on", "port", "device", "jack", "map"}, "goMinMs"}. Readers never fail: a field of the wrong kind is its default.
#include "remote/control/midi/MidiMapping.h"
#include "services/Json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::remote {

// A passcode kept only as a salted hash, so the record never holds it.
class Passcode {
public:
    Passcode() = default;
    static Passcode of(const QString &code);   // an empty code is no passcode
    bool none() const { return m_hash.isEmpty(); }
    bool matches(const QString &code) const;
    Json toJson() const;
    static Passcode fromJson(const Json &json);

private:
    QByteArray m_salt;
    QByteArray m_hash;

public:
    bool operator==(const Passcode &) const = default;
};

struct OscSettings {
    bool on = false;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 53100;
    Passcode passcode;
    QStringList allowed;   // sender addresses; empty: anyone who has the passcode
    bool operator==(const OscSettings &) const = default;
};

// MIDI Show Control's input.
struct MidiSettings {
    bool on = false;
    QString port;          // a port's name or a part of it; empty: a port of our own others connect to
    int device = 0x7F;     // the MSC device id answered to; 7F: all
    bool jack = false;     // JACK rather than the system's default (ALSA)
    midi::MidiMapping map; // notes and controllers taught to commands
    bool operator==(const MidiSettings &) const = default;
};

struct RemoteSettings {
    OscSettings osc;
    MidiSettings midi;
    qint64 minGoMs = 300;
    bool operator==(const RemoteSettings &) const = default;
};

RemoteSettings remoteSettings(const Json &record);
// The record's "osc" field for these settings.
Json oscJson(const OscSettings &osc);
// The record's "midi" field.
Json midiJson(const MidiSettings &midi);
// Writes "osc", "midi" and "goMinMs" into `record`, leaving its other fields.
void storeRemoteSettings(Json &record, const RemoteSettings &settings);

// What the start flags ask for this run, over the stored settings.
struct RemoteFlags {
    std::optional<quint16> oscPort;
    std::optional<QString> oscAddress;
    std::optional<QString> oscPasscode;
    std::optional<QString> midiPort;
    bool present = false;
};
// Reads --osc PORT, --osc-address ADDR, --osc-passcode CODE, --midi-port
// NAME and --present;
// the reason in Portuguese for a flag without its value or a bad port.
struct ParsedFlags {
    RemoteFlags flags;
    QString error;
};
ParsedFlags parseRemoteFlags(const QStringList &arguments);
RemoteSettings withFlags(RemoteSettings settings, const RemoteFlags &flags);

} // namespace ombrel::remote
