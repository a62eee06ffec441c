#pragma once
// MIDI Show Control into the show, through RtMidi (ALSA or JACK): one input
// port, chosen by name or made by this program for others to connect to.
// RtMidi calls back on its own thread; the bytes are handed to this object's
// thread, where they become the show's commands.
#include "remote/control/RemoteSettings.h"
#include "remote/control/ShowCommands.h"
#include "services/log/Logger.h"

#include <QObject>
#include <QPointer>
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

    // The name of the port made when none is chosen.
    static constexpr const char *ownPort = "Ombrel MSC";

Q_SIGNALS:
    // A command from MIDI changed the show: "GO por MIDI".
    void acted(const QString &text);

private:
    void take(const std::vector<unsigned char> &bytes);

    ShowCommands &m_commands;
    MidiSettings m_settings;
    app::Logger m_log;
    QPointer<MidiControl> m_self;   // what RtMidi's callback is given
    std::unique_ptr<RtMidiIn> m_in;
    QString m_portName;
};

} // namespace ombrel::remote::midi
