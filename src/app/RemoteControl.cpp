/*
 * Keeps two outside inputs, OSC and MIDI, in step with the stored settings and with the
 * presentation on show. Settings go through applySettings(), which rebuilds an input only when its
 * own part changed or when it is wanted but not open. Presentations come and go through started()
 * and ending(), which hand the show to m_commands and tie the OSC control to it as an output. The
 * show is given a plain pointer to that output, so it must be removed before m_osc is reset or
 * destroyed.
 */
#include "app/RemoteControl.h"

#include "app/Presenting.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ShowModel.h"
#include "remote/control/midi/MidiControl.h"
#include "remote/control/osc/OscControl.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QPointer>

namespace ombrel::app {

namespace {

const QString off = QStringLiteral("Desligado");

} // namespace

RemoteControl::RemoteControl(Services &services, Presenting &presenting, const remote::RemoteFlags &flags,
                             QObject *parent)
    : QObject(parent), m_services(services), m_presenting(presenting), m_flags(flags),
      m_commands(services.log.logger(LogChannel::Pres)), m_oscState(off), m_midiState(off)
{
    presenting.setKeyGoGate([this] { return m_commands.admitKeyGo(); });
    connect(&presenting, &Presenting::started, this, &RemoteControl::started);
    connect(&presenting, &Presenting::ending, this, &RemoteControl::ending);
    connect(&presenting, &Presenting::askingChanged, this, [this](bool asking) { m_commands.setBlocked(asking); });
    // The presentation's show goes with it, before this object when they
    // share a parent.
    connect(&presenting, &QObject::destroyed, this, [this] { m_commands.setShow(nullptr); });
    // Forced, because m_applied still holds its defaults and settings equal to them would
    // otherwise look already applied.
    applySettings(remote::withFlags(remote::remoteSettings(services.settings.record()), m_flags), true);
}

RemoteControl::~RemoteControl()
{
    // Needs the show still set in m_commands, so it comes before setShow(nullptr).
    if (m_osc && m_commands.show())
        m_commands.show()->removeOutput(m_osc.get());
    m_commands.setShow(nullptr);
}

void RemoteControl::apply()
{
    applySettings(remote::withFlags(remote::remoteSettings(m_services.settings.record()), m_flags), false);
}

void RemoteControl::applySettings(const remote::RemoteSettings &settings, bool force)
{
    // Takes effect at every apply without restarting a listener.
    m_commands.setMinGoInterval(settings.minGoMs);
    // Looks the console up at each flash, since it exists only while presenting and the inputs
    // outlive it.
    const auto flash = [this](const QString &text) {
        if (presentation::ConsoleView *console = m_presenting.console())
            console->flashSource(text);
    };
    const app::Logger log = m_services.log.logger(LogChannel::Pres);
    // A listener that could not open is tried again at every apply: the port
    // may have been freed or the desk plugged in since.
    if (force || settings.osc != m_applied.osc || (settings.osc.on && !m_osc)) {
        if (m_osc && m_commands.show())
            m_commands.show()->removeOutput(m_osc.get());
        // The old listener goes before the new one is made, so that a restart on the same port
        // does not find it taken by itself.
        m_osc.reset();
        m_oscState = off;
        m_oscFailed = false;
        if (settings.osc.on) {
            m_osc = std::make_unique<remote::osc::Control>(m_commands, settings.osc, log);
            // start() answers with the reason it failed, or an empty string when it is listening.
            if (const QString error = m_osc->start(); error.isEmpty()) {
                connect(m_osc.get(), &remote::osc::Control::connectedChanged, this, &RemoteControl::showFooter);
                connect(m_osc.get(), &remote::osc::Control::acted, this, flash);
                m_oscState = QStringLiteral("A escutar em %1:%2").arg(settings.osc.address).arg(m_osc->port());
                // Settings applied in the middle of a show: started() has already run, so the new
                // control is added here.
                if (presentation::ShowModel *show = m_commands.show())
                    show->addOutput(m_osc.get(), true);
            } else {
                // A null m_osc with settings.osc.on is what makes the next apply() try again, even
                // with unchanged settings.
                m_osc.reset();
                m_oscState = error;
                m_oscFailed = true;
            }
        }
    }
    if (force || settings.midi != m_applied.midi || (settings.midi.on && !m_midi)) {
        m_midi.reset();
        m_midiState = off;
        m_midiFailed = false;
        if (settings.midi.on) {
            m_midi = std::make_unique<remote::midi::MidiControl>(m_commands, settings.midi, log);
            if (const QString error = m_midi->start(); error.isEmpty()) {
                connect(m_midi.get(), &remote::midi::MidiControl::acted, this, flash);
                m_midiState = QStringLiteral("A escutar na porta %1").arg(m_midi->portName());
            } else {
                m_midi.reset();
                m_midiState = error;
                m_midiFailed = true;
            }
        }
    }
    m_applied = settings;
    showFooter();
    Q_EMIT stateChanged();
}

std::unique_ptr<QObject> RemoteControl::learn(const remote::MidiSettings &midi,
                                              std::function<void(const remote::midi::MidiTrigger &)> heard,
                                              QString *error)
{
    // Port and jack must both match the running input; otherwise a second input is opened below
    // just for learning.
    if (m_midi && m_midi->settings().port == midi.port && m_midi->settings().jack == midi.jack) {
        m_midi->learnNext(std::move(heard));
        // Gone before the trigger came: the running input stops waiting.
        struct Waiting : QObject {
            // apply() may replace m_midi while the caller still waits; the QPointer then turns
            // null and the destructor does nothing.
            QPointer<remote::midi::MidiControl> input;
            ~Waiting() override
            {
                if (input)
                    input->learnNext({});
            }
        };
        auto waiting = std::make_unique<Waiting>();
        waiting->input = m_midi.get();
        return waiting;
    }
    auto own = std::make_unique<remote::midi::MidiControl>(m_commands, midi, m_services.log.logger(LogChannel::Pres));
    if (QString reason = own->start(); !reason.isEmpty()) {
        if (error)
            *error = reason;
        return nullptr;
    }
    // The caller owns this input: letting go of the returned object destroys it and ends the wait.
    own->learnNext(std::move(heard), true);
    return own;
}

void RemoteControl::started()
{
    presentation::ShowModel *show = m_presenting.show();
    m_commands.setShow(show);
    // A block left over from an earlier presentation must not hold this one.
    m_commands.setBlocked(false);
    // After the audience's surfaces and the console: subscribers hear of a
    // change once it is on the screen.
    if (m_osc && show)
        show->addOutput(m_osc.get(), true);
    showFooter();
}

void RemoteControl::ending()
{
    // Same order as in the destructor: the output is removed while m_commands still knows the
    // show.
    if (m_osc && m_commands.show())
        m_commands.show()->removeOutput(m_osc.get());
    m_commands.setShow(nullptr);
}

void RemoteControl::showFooter()
{
    if (presentation::ConsoleView *console = m_presenting.console())
    {
        QStringList parts;
        if (m_osc)
            parts << m_osc->footerText();
        if (m_midi)
            parts << QStringLiteral("MIDI: porta ") + m_midi->portName();
        // With neither input open the list is empty, and the empty text clears what the footer
        // said before.
        console->setRemoteText(parts.join(QStringLiteral(" · ")));
    }
}

} // namespace ombrel::app
