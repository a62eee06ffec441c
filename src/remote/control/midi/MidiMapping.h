#pragma once
// Notes and controllers the operator taught the console, each standing for
// one of the show's commands, beside MIDI Show Control. Bytes in, a command
// out; no ports here. Stored in the settings record under "midi"."map":
// {"go": {"type": "note"|"control", "number": 0–127, "channel": 1–16}, …}.
#include "remote/control/ShowCommands.h"
#include "services/Json.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace ombrel::remote::midi {

struct MidiTrigger {
    enum class Kind { Note, Control };
    Kind kind = Kind::Note;
    int number = 0;    // 0–127
    int channel = 1;   // 1–16, as desks number them
    bool operator==(const MidiTrigger &) const = default;
};

// A note-on with a velocity, or a controller moved past 0: what a pressed
// button or pad sends. A note-off, a controller back at 0 (the button let
// go) and every other message are no trigger, so one press is one command.
std::optional<MidiTrigger> triggerOf(const std::vector<unsigned char> &bytes);

// "Nota 60, canal 1", "Controlador 7, canal 10".
QString triggerText(const MidiTrigger &trigger);

// The commands that can be mapped, in the order the settings list them.
struct MappableCommand {
    const char *key;   // the record's name: "go"
    QString label;     // "GO"
};
const QList<MappableCommand> &mappableCommands();
// The command a key stands for; none for an unknown key.
std::optional<Command> commandOfKey(const QString &key);

class MidiMapping {
public:
    // Teaching a trigger to one command takes it from any other, so one
    // button never does two things.
    void set(const QString &key, const MidiTrigger &trigger);
    void clear(const QString &key);
    std::optional<MidiTrigger> trigger(const QString &key) const;
    bool empty() const { return m_entries.isEmpty(); }

    // The command key for these bytes; none when they map to nothing.
    std::optional<QString> keyFor(const std::vector<unsigned char> &bytes) const;

    Json toJson() const;
    // Entries with an unknown key or a value out of range are dropped.
    static MidiMapping fromJson(const Json &json);
    bool operator==(const MidiMapping &) const = default;

private:
    struct Entry {
        QString key;
        MidiTrigger trigger;
        bool operator==(const Entry &) const = default;
    };
    QList<Entry> m_entries;
};

} // namespace ombrel::remote::midi
