/*
 * Turns incoming MIDI bytes into show commands. RtMidi's callback only copies each message and
 * posts it to this object's thread; there take() offers it to a waiting learn request, then to the
 * taught mapping, and last to the MSC reader. Whichever command results goes through run(), which
 * logs a refusal or announces success. Nothing is heard until start() has opened a port, and
 * destruction closes it before the other members go.
 */
#include "remote/control/midi/MidiControl.h"
#include "remote/control/midi/MscMessage.h"

#include <QPointer>
#include <rtmidi/RtMidi.h>
#include <utility>

namespace ombrel::remote::midi {

MidiControl::MidiControl(ShowCommands &commands, MidiSettings settings, app::Logger log, QObject *parent)
    : QObject(parent), m_commands(commands), m_settings(std::move(settings)), m_log(log)
{
}

MidiControl::~MidiControl()
{
    // Cancelling the callback would race with one under way on RtMidi's
    // thread (it reads the callback and its data without a lock). Closing
    // the input stops that thread and waits for it, while m_self still holds.
    m_in.reset();
}

QString MidiControl::start()
{
    try {
        m_in = std::make_unique<RtMidiIn>(m_settings.jack ? RtMidi::UNIX_JACK : RtMidi::UNSPECIFIED, "Ombrel");
        // The flags stand for SysEx, timing and active sensing. RtMidi leaves out all three by
        // default, so the first must be false for MSC to arrive.
        m_in->ignoreTypes(false, true, true);   // MSC is System Exclusive
        m_self = this;
        // Set before a port is opened, so even the first message reaches the callback and not
        // RtMidi's own queue.
        m_in->setCallback(
            [](double, std::vector<unsigned char> *message, void *data) {
                auto *target = static_cast<QPointer<MidiControl> *>(data);
                // The vector belongs to RtMidi, so the posted lambda carries a copy. Anything over
                // 256 bytes is dropped here, before it costs an event.
                if (!message || message->size() > 256)
                    return;
                // On RtMidi's thread: only handed on.
                QMetaObject::invokeMethod(target->data(), [target = *target, bytes = *message] {
                    if (target)
                        target->take(bytes);
                }, Qt::QueuedConnection);
            },
            &m_self);
        if (m_settings.port.isEmpty()) {
            m_in->openVirtualPort(ownPort);
            m_portName = QString::fromLatin1(ownPort);
        } else {
            const unsigned n = m_in->getPortCount();
            // A filled m_portName ends the loop: with "desk" chosen and ports "Desk A" and "Desk
            // B", the first is opened.
            for (unsigned i = 0; i < n && m_portName.isEmpty(); ++i) {
                const QString name = QString::fromStdString(m_in->getPortName(i));
                if (name.contains(m_settings.port, Qt::CaseInsensitive)) {
                    m_in->openPort(i, "MSC");
                    m_portName = name;
                }
            }
            if (m_portName.isEmpty()) {
                // Without an input listening() is false, as it must be after any failed start.
                m_in.reset();
                const QString reason = QStringLiteral("MIDI: não há a porta «%1»").arg(m_settings.port);
                m_log.error(reason);
                return reason;
            }
        }
    } catch (const RtMidiError &e) {
        m_in.reset();
        const QString reason = QStringLiteral("MIDI: não foi possível abrir a porta");
        m_log.error(reason, QString::fromStdString(e.getMessage()));
        return reason;
    }
    m_log.info(QStringLiteral("MIDI a escutar MSC na porta %1").arg(m_portName));
    return {};
}

void MidiControl::learnNext(std::function<void(const MidiTrigger &)> heard, bool only)
{
    m_heard = std::move(heard);
    // An empty function also clears the flag, so cancelling a learn lets the port's messages
    // through again.
    m_learnOnly = only && m_heard;
}

QStringList MidiControl::inputPorts(bool jack)
{
    QStringList out;
    try {
        // The constructor itself may throw, so it belongs inside the try.
        RtMidiIn in(jack ? RtMidi::UNIX_JACK : RtMidi::UNSPECIFIED, "Ombrel");
        const unsigned n = in.getPortCount();
        for (unsigned i = 0; i < n; ++i)
            out << QString::fromStdString(in.getPortName(i));
    } catch (const RtMidiError &) {
        // No MIDI on this computer (no ALSA sequencer, no JACK server).
    }
    return out;
}

void MidiControl::take(const std::vector<unsigned char> &bytes)
{
    if (m_heard) {
        if (const std::optional<MidiTrigger> t = triggerOf(bytes)) {
            // Emptied before the call, so `heard` may itself call learnNext() without its new
            // request being wiped.
            const auto heard = std::exchange(m_heard, {});
            m_learnOnly = false;
            heard(*t);
            return;
        }
        if (m_learnOnly)
            return;
    }
    if (const std::optional<QString> key = m_settings.map.keyFor(bytes)) {
        // The list supplies the label. Dereferencing commandOfKey() holds because each key in that
        // list is one it knows.
        for (const MappableCommand &c : mappableCommands())
            if (*key == QLatin1String(c.key))
                run(*commandOfKey(*key), c.label);
        return;
    }
    const MscRead read = readMsc(bytes, m_settings.device);
    if (!read.problem.isEmpty()) {
        m_log.warn(read.problem);
        return;
    }
    if (!read.command)
        return;
    QString word;
    // readMsc() yields only Go, Cue or Blackout, so the default covers both STOP and RESUME.
    switch (read.command->kind) {
    case Command::Kind::Go: word = QStringLiteral("GO"); break;
    case Command::Kind::Cue: word = QStringLiteral("Legenda %1").arg(read.command->number); break;
    default: word = QStringLiteral("Blackout"); break;
    }
    run(*read.command, word);
}

void MidiControl::run(const Command &command, const QString &word)
{
    const Answer a = m_commands.run(command, QStringLiteral("MIDI"));
    if (!a.ok()) {
        m_log.warn(QStringLiteral("MIDI: ") + a.reason());
        return;
    }
    Q_EMIT acted(word + QStringLiteral(" por MIDI"));
}

} // namespace ombrel::remote::midi
