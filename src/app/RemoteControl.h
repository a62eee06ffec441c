#pragma once
// The show driven from outside the console, composed: the named commands
// (shared with the console's Enter for the minimum GO interval), the OSC
// listener and the MIDI Show Control input when the settings or the start
// flags turn them on, and their ties to each presentation (the show they drive, the console's footer and state
// label, the exit question that blocks them).
#include "remote/control/RemoteSettings.h"
#include "remote/control/ShowCommands.h"

#include <QObject>
#include <memory>

namespace ombrel::remote::osc {
class Control;
}
namespace ombrel::remote::midi {
class MidiControl;
}

namespace ombrel::app {

struct Services;
class Presenting;

class RemoteControl : public QObject {
    Q_OBJECT
public:
    // `flags`: what the start flags ask for this run, over the stored settings.
    RemoteControl(Services &services, Presenting &presenting, const remote::RemoteFlags &flags,
                  QObject *parent = nullptr);
    ~RemoteControl() override;

    remote::ShowCommands &commands() { return m_commands; }
    // Null when OSC is off or could not listen.
    remote::osc::Control *osc() const { return m_osc.get(); }
    // Null when MIDI is off or its port could not be opened.
    remote::midi::MidiControl *midi() const { return m_midi.get(); }

private:
    void started();
    void ending();
    void showFooter();

    Services &m_services;
    Presenting &m_presenting;
    remote::ShowCommands m_commands;
    std::unique_ptr<remote::osc::Control> m_osc;
    std::unique_ptr<remote::midi::MidiControl> m_midi;
};

} // namespace ombrel::app
