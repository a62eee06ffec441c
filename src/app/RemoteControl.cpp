#include "app/RemoteControl.h"

#include "app/Presenting.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ShowModel.h"
#include "remote/control/midi/MidiControl.h"
#include "remote/control/osc/OscControl.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

namespace ombrel::app {

RemoteControl::RemoteControl(Services &services, Presenting &presenting, const remote::RemoteFlags &flags,
                             QObject *parent)
    : QObject(parent), m_services(services), m_presenting(presenting),
      m_commands(services.log.logger(LogChannel::Pres))
{
    const remote::RemoteSettings settings = remote::withFlags(remote::remoteSettings(services.settings.record()), flags);
    m_commands.setMinGoInterval(settings.minGoMs);
    presenting.setKeyGoGate([this] { return m_commands.admitKeyGo(); });
    connect(&presenting, &Presenting::started, this, &RemoteControl::started);
    connect(&presenting, &Presenting::ending, this, &RemoteControl::ending);
    connect(&presenting, &Presenting::askingChanged, this, [this](bool asking) { m_commands.setBlocked(asking); });
    // The presentation's show goes with it, before this object when they
    // share a parent.
    connect(&presenting, &QObject::destroyed, this, [this] { m_commands.setShow(nullptr); });
    const auto flash = [this](const QString &text) {
        if (presentation::ConsoleView *console = m_presenting.console())
            console->flashSource(text);
    };
    if (settings.osc.on) {
        m_osc = std::make_unique<remote::osc::Control>(m_commands, settings.osc, services.log.logger(LogChannel::Pres));
        if (m_osc->start().isEmpty()) {
            connect(m_osc.get(), &remote::osc::Control::connectedChanged, this, &RemoteControl::showFooter);
            connect(m_osc.get(), &remote::osc::Control::acted, this, flash);
        } else {
            m_osc.reset();
        }
    }
    if (settings.midi.on) {
        m_midi = std::make_unique<remote::midi::MidiControl>(m_commands, settings.midi, services.log.logger(LogChannel::Pres));
        if (m_midi->start().isEmpty())
            connect(m_midi.get(), &remote::midi::MidiControl::acted, this, flash);
        else
            m_midi.reset();
    }
}

RemoteControl::~RemoteControl()
{
    if (m_osc && m_commands.show())
        m_commands.show()->removeOutput(m_osc.get());
    m_commands.setShow(nullptr);
}

void RemoteControl::started()
{
    presentation::ShowModel *show = m_presenting.show();
    m_commands.setShow(show);
    m_commands.setBlocked(false);
    // After the audience's surfaces and the console: subscribers hear of a
    // change once it is on the screen.
    if (m_osc && show)
        show->addOutput(m_osc.get(), true);
    showFooter();
}

void RemoteControl::ending()
{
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
        console->setRemoteText(parts.join(QStringLiteral(" · ")));
    }
}

} // namespace ombrel::app
