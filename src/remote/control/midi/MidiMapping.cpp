/*
 * Recognises note and controller messages as triggers and keeps the list that ties each to a
 * command key. Bytes go through triggerOf() to a search of the entries, and commandOfKey() turns
 * the key found into a command. set() keeps both keys and triggers unique in the list; fromJson()
 * fills its result through set(), so a loaded mapping keeps that rule too.
 */
#include "remote/control/midi/MidiMapping.h"

#include <nlohmann/json.hpp>

namespace ombrel::remote::midi {

// The status byte's high half is the message type, its low half the channel from 0. So 90 3C 64 is
// note 60 on channel 1, and B9 07 7F is controller 7 on channel 10.
std::optional<MidiTrigger> triggerOf(const std::vector<unsigned char> &bytes)
{
    if (bytes.size() != 3 || bytes[1] > 0x7F || bytes[2] > 0x7F)
        return std::nullopt;
    const int status = bytes[0] & 0xF0;
    const int channel = (bytes[0] & 0x0F) + 1;
    // Velocity 0 is how most keyboards say note-off.
    if (status == 0x90 && bytes[2] > 0)
        return MidiTrigger{MidiTrigger::Kind::Note, bytes[1], channel};
    if (status == 0xB0 && bytes[2] > 0)
        return MidiTrigger{MidiTrigger::Kind::Control, bytes[1], channel};
    return std::nullopt;
}

QString triggerText(const MidiTrigger &t)
{
    return QStringLiteral("%1 %2, canal %3")
        .arg(t.kind == MidiTrigger::Kind::Note ? QStringLiteral("Nota") : QStringLiteral("Controlador"))
        .arg(t.number)
        .arg(t.channel);
}

// A key added here must also be added to commandOfKey(), because MidiControl dereferences that
// function's result for listed keys. The list is built once, so the reference stays valid.
const QList<MappableCommand> &mappableCommands()
{
    static const QList<MappableCommand> commands{
        {"go", QStringLiteral("GO")},
        {"back", QStringLiteral("Voltar atrás")},
        {"blackout", QStringLiteral("Blackout")},
    };
    return commands;
}

std::optional<Command> commandOfKey(const QString &key)
{
    Command c;
    if (key == QLatin1String("go"))
        c.kind = Command::Kind::Go;
    else if (key == QLatin1String("back"))
        c.kind = Command::Kind::Back;
    else if (key == QLatin1String("blackout"))
        c.kind = Command::Kind::Blackout;   // no `on`: toggles, as the B key does
    else
        return std::nullopt;
    return c;
}

void MidiMapping::set(const QString &key, const MidiTrigger &trigger)
{
    // One pass drops the key's old trigger and any other key's hold on the new one. With go on
    // note 60 and back on note 62, teaching note 62 to go leaves back with none.
    m_entries.removeIf([&](const Entry &e) { return e.key == key || e.trigger == trigger; });
    m_entries.append({key, trigger});
}

void MidiMapping::clear(const QString &key)
{
    m_entries.removeIf([&](const Entry &e) { return e.key == key; });
}

std::optional<MidiTrigger> MidiMapping::trigger(const QString &key) const
{
    for (const Entry &e : m_entries)
        if (e.key == key)
            return e.trigger;
    return std::nullopt;
}

std::optional<QString> MidiMapping::keyFor(const std::vector<unsigned char> &bytes) const
{
    const std::optional<MidiTrigger> t = triggerOf(bytes);
    if (!t)
        return std::nullopt;
    // Kind, number and channel must all match; velocity plays no part. Triggers are unique, so the
    // first match is the only one.
    for (const Entry &e : m_entries)
        if (e.trigger == *t)
            return e.key;
    return std::nullopt;
}

Json MidiMapping::toJson() const
{
    // Starts as an object so that an empty mapping is written as {} and not null.
    Json out = Json::object();
    for (const Entry &e : m_entries)
        out[e.key.toStdString()] = Json{{"type", e.trigger.kind == MidiTrigger::Kind::Note ? "note" : "control"},
                                        {"number", e.trigger.number},
                                        {"channel", e.trigger.channel}};
    return out;
}

MidiMapping MidiMapping::fromJson(const Json &json)
{
    MidiMapping m;
    if (!json.is_object())
        return m;
    // Gives none for a missing name, a non-integer such as 60.0, or a value out of range. The
    // range is checked before narrowing to int, so a huge number cannot wrap into it.
    const auto whole = [](const Json &j, const char *name, int low, int high) -> std::optional<int> {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer())
            return std::nullopt;
        const long long n = it->get<long long>();
        if (n < low || n > high)
            return std::nullopt;
        return int(n);
    };
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (!commandOfKey(key) || !it->is_object())
            continue;
        const auto type = it->find("type");
        if (type == it->end() || !type->is_string())
            continue;
        MidiTrigger t;
        if (*type == "note")
            t.kind = MidiTrigger::Kind::Note;
        else if (*type == "control")
            t.kind = MidiTrigger::Kind::Control;
        else
            continue;
        const std::optional<int> number = whole(*it, "number", 0, 127);
        const std::optional<int> channel = whole(*it, "channel", 1, 16);
        if (!number || !channel)
            continue;
        t.number = *number;
        t.channel = *channel;
        // If two keys in the record share a trigger, the one read later keeps it.
        m.set(key, t);
    }
    return m;
}

} // namespace ombrel::remote::midi
