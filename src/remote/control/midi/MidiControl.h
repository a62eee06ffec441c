#pragma once
// MIDI Show Control and the notes and controllers taught to commands into
// the show, through RtMidi (ALSA or JACK): one input port, chosen by name or
// made by this program for others to connect to.
// RtMidi calls back on its own thread; the bytes are handed to this object's
// thread, where they become the show's commands.
#include "remote/control/RemoteSettings.h"
#include "remote/control/midi/MidiMapping.h"
#include "remote/control/ShowCommands.h"
#include "services/log/Logger.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class RtMidiIn;

namespace ombrel::remote::midi {

class MidiControl : public QObject {
    Q_OBJECT
public:
    // `commands` must outlive this object.
    MidiControl(ShowCommands &commands, MidiSettings settings, app::Logger log, QObject *parent = nullptr);
    ~MidiControl() override;

    // Opens the port; the reason in Portuguese when it could not (logged too).
    QString start();
    bool listening() const { return bool(m_in); }
    // The port's name as the footer shows it: "porta X".
    QString portName() const { return m_portName; }

    // The next note-on or controller goes to `heard` (once) instead of the
    // show; an empty function stops waiting. With `only`, nothing else this
    // port hears reaches the show either (a port opened just to learn).
    void learnNext(std::function<void(const MidiTrigger &)> heard, bool only = false);
    bool learning() const { return bool(m_heard); }
    const MidiSettings &settings() const { return m_settings; }
    // The ports RtMidi offers for input (JACK's or the system's); empty when
    // there is no MIDI at all.
    static QStringList inputPorts(bool jack);

    // The name of the port made when none is chosen.
    static constexpr const char *ownPort = "Ombrel MSC";

Q_SIGNALS:
    // A command from MIDI changed the show: "GO por MIDI".
    void acted(const QString &text);

private:
    void take(const std::vector<unsigned char> &bytes);
    void run(const Command &command, const QString &word);

    ShowCommands &m_commands;
    MidiSettings m_settings;
    app::Logger m_log;
    QPointer<MidiControl> m_self;   // what RtMidi's callback is given
    std::unique_ptr<RtMidiIn> m_in;
    QString m_portName;
    std::function<void(const MidiTrigger &)> m_heard;
    bool m_learnOnly = false;
};

} // namespace ombrel::remote::midi
