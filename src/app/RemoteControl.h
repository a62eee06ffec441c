#pragma once
// The show driven from outside the console, composed: the named commands
// (shared with the console's Enter for the minimum GO interval), the OSC
// listener and the MIDI input when the settings or the start flags turn
// them on, and their ties to each presentation (the show they drive, the
// console's footer and state label, the exit question that blocks them).
// The settings page changes them while the program runs: apply() listens
// again where they now say.
#include "remote/control/RemoteSettings.h"
#include "remote/control/ShowCommands.h"

#include <QObject>
#include <functional>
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

    // Reads the stored settings again (the start flags still win for this
    // run) and restarts the listeners whose settings changed.
    void apply();
    // What the settings page says of each input: "A escutar em 127.0.0.1:53100",
    // "Desligado", or why it could not listen.
    QString oscState() const { return m_oscState; }
    QString midiState() const { return m_midiState; }
    // Asked to listen and could not.
    bool oscFailed() const { return m_oscFailed; }
    bool midiFailed() const { return m_midiFailed; }
    // The start flags that override the stored settings, for the page to say so.
    const remote::RemoteFlags &flags() const { return m_flags; }

    // Waits for the next note-on or controller on the port `midi` names and
    // hands it to `heard` once: on the running input when it is that port,
    // otherwise on a port opened for this alone. Waiting stops when the
    // returned object goes; null and `error` set when the port cannot open.
    std::unique_ptr<QObject> learn(const remote::MidiSettings &midi,
                                   std::function<void(const remote::midi::MidiTrigger &)> heard, QString *error);

Q_SIGNALS:
    void stateChanged();

private:
    void applySettings(const remote::RemoteSettings &settings, bool force);
    void started();
    void ending();
    void showFooter();

    Services &m_services;
    Presenting &m_presenting;
    remote::RemoteFlags m_flags;
    remote::ShowCommands m_commands;
    remote::RemoteSettings m_applied;
    std::unique_ptr<remote::osc::Control> m_osc;
    std::unique_ptr<remote::midi::MidiControl> m_midi;
    QString m_oscState;
    QString m_midiState;
    bool m_oscFailed = false;
    bool m_midiFailed = false;
};

} // namespace ombrel::app
