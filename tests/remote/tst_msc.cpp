// MIDI Show Control: the messages a desk sends, read into the show's
// commands (wrong lengths and foreign messages refused or passed over); and
// through a real JACK server (its dummy backend), a GO with cue "85" and one
// with "12.5" sent to the console's port reach the show as its keys would,
// and so do the notes and controllers taught to commands, beside MSC; a note
// being learned reaches no command; and an input closed and opened again
// while a desk keeps sending never crashes.
#include "remote/control/midi/MidiControl.h"
#include "remote/control/midi/MidiMapping.h"
#include "remote/control/midi/MscMessage.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "services/log/EventLog.h"

#include "../services/MemoryStore.h"
#include "JackServer.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <rtmidi/RtMidi.h>
#include <thread>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote;
using namespace ombrel::remote::midi;
using ombrel::app::EventLog;
using ombrel::app::LogChannel;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes msc(int device, int command, const QByteArray &data = {})
{
    Bytes b{0xF0, 0x7F, static_cast<unsigned char>(device), 0x02, 0x01, static_cast<unsigned char>(command)};
    for (char c : data)
        b.push_back(static_cast<unsigned char>(c));
    b.push_back(0xF7);
    return b;
}

QString readable(const MscRead &r)
{
    if (!r.problem.isEmpty())
        return QStringLiteral("problem");
    if (!r.command)
        return QStringLiteral("none");
    switch (r.command->kind) {
    case Command::Kind::Go: return QStringLiteral("go");
    case Command::Kind::Cue: return QStringLiteral("cue ") + r.command->number;
    case Command::Kind::Blackout: return *r.command->on ? QStringLiteral("black on") : QStringLiteral("black off");
    default: return QStringLiteral("other");
    }
}

// "L1" … "L20" numbered 5 by 5: L17 is 85.
std::unique_ptr<ConsoleModel> rules()
{
    QString text;
    for (int i = 1; i <= 20; ++i)
        text += QStringLiteral("L%1\n\n").arg(i);
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

// A show on air with its commands, as the console runs them.
struct Console {
    Console()
    {
        show.publish(ShowChange::Start);
        commands.setShow(&show);
        commands.setMinGoInterval(0);
    }
    MemoryStore store;
    EventLog log{store};
    ShowModel show{rules(), {}};
    ShowCommands commands{log.logger(LogChannel::Pres)};
};

} // namespace

class MscTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");   // as chars
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("read");
        auto row = [](const char *name, const Bytes &b, int device, const char *read) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())) << device
                                << QString::fromUtf8(read);
        };
        row("GO with a cue", msc(0x7F, 0x01, "85"), 0x7F, "cue 85");
        row("GO with a cue and its list", msc(0x01, 0x01, QByteArray("85\0" "1", 4)), 0x7F, "cue 85");
        row("GO with a fraction", msc(0x7F, 0x01, "12.5"), 0x7F, "cue 12.5");
        row("GO alone", msc(0x7F, 0x01), 0x7F, "go");
        row("STOP is blackout", msc(0x7F, 0x02), 0x7F, "black on");
        row("RESUME ends it", msc(0x7F, 0x03), 0x7F, "black off");
        row("to our device", msc(0x05, 0x01), 0x05, "go");
        row("to all devices", msc(0x7F, 0x01), 0x05, "go");
        row("to another device", msc(0x06, 0x01), 0x05, "none");
        row("another MSC command", msc(0x7F, 0x0A), 0x7F, "none");
        row("another real-time message", Bytes{0xF0, 0x7F, 0x7F, 0x06, 0x01, 0x01, 0xF7}, 0x7F, "none");
        row("a note", Bytes{0x90, 0x40, 0x7F}, 0x7F, "none");
        row("cut before its command", Bytes{0xF0, 0x7F, 0x7F, 0x02, 0x01}, 0x7F, "problem");
        row("without its end", Bytes{0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, '8', '5'}, 0x7F, "problem");
        row("a cue with letters", msc(0x7F, 0x01, "8A"), 0x7F, "problem");
        row("a data byte over 7F", msc(0x7F, 0x01, "\x85"), 0x7F, "problem");
        row("just the start", Bytes{0xF0}, 0x7F, "none");
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, device);
        QFETCH(QString, read);
        const Bytes b(bytes.begin(), bytes.end());
        QCOMPARE(readable(readMsc(b, device)), read);
    }

    void throughJack()
    {
        JackServer jack;
        const QString down = jack.start();
        QVERIFY2(down.isEmpty(), qPrintable(down));

        Console console;
        EventLog &log = console.log;
        ShowModel &show = console.show;
        ShowCommands &commands = console.commands;
        MidiSettings settings;
        settings.jack = true;
        settings.map.set(QStringLiteral("go"), MidiTrigger{MidiTrigger::Kind::Note, 60, 1});
        settings.map.set(QStringLiteral("blackout"), MidiTrigger{MidiTrigger::Kind::Control, 20, 2});
        MidiControl midi(commands, settings, log.logger(LogChannel::Pres));
        QCOMPARE(midi.start(), QString());
        QStringList acted;
        connect(&midi, &MidiControl::acted, this, [&](const QString &t) { acted << t; });

        RtMidiOut out(RtMidi::UNIX_JACK, "desk");
        bool connected = false;
        for (unsigned i = 0; i < out.getPortCount() && !connected; ++i)
            if (QString::fromStdString(out.getPortName(i)).contains(QLatin1String(MidiControl::ownPort))) {
                out.openPort(i);
                connected = true;
            }
        QVERIFY(connected);
        auto send = [&](Bytes b) { out.sendMessage(&b); };
        auto live = [&] { return show.state().black ? QStringLiteral("B") : show.state().onAir.number; };

        send(msc(0x7F, 0x01, "85"));
        QTRY_COMPARE(live(), QStringLiteral("85"));
        send(msc(0x7F, 0x01, "12.5"));
        send(Bytes{0xF0, 0x7F, 0x7F, 0x02, 0x01, 0xF7});   // no command
        send(msc(0x7F, 0x01));
        QTRY_COMPARE(live(), QStringLiteral("90"));
        send(msc(0x7F, 0x02));
        QTRY_COMPARE(live(), QStringLiteral("B"));
        send(msc(0x7F, 0x03));
        QTRY_COMPARE(live(), QStringLiteral("90"));
        QCOMPARE(acted, (QStringList{"Legenda 85 por MIDI", "GO por MIDI", "Blackout por MIDI", "Blackout por MIDI"}));

        // The taught note and controller, beside MSC; the controller let go
        // and the note on another channel do nothing.
        acted.clear();
        send(Bytes{0x90, 60, 100});
        QTRY_COMPARE(live(), QStringLiteral("95"));
        send(Bytes{0x80, 60, 0});
        send(Bytes{0x91, 60, 100});
        send(Bytes{0xB1, 20, 127});
        QTRY_COMPARE(live(), QStringLiteral("B"));
        send(Bytes{0xB1, 20, 0});
        send(msc(0x7F, 0x03));
        QTRY_COMPARE(live(), QStringLiteral("95"));
        QCOMPARE(acted, (QStringList{"GO por MIDI", "Blackout por MIDI", "Blackout por MIDI"}));

        // Learning: the next note is heard, not run, even a taught one.
        std::optional<MidiTrigger> heard;
        midi.learnNext([&](const MidiTrigger &t) { heard = t; });
        send(Bytes{0x80, 60, 0});
        send(Bytes{0x9A, 60, 90});
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(triggerText(*heard), QStringLiteral("Nota 60, canal 11"));
        QVERIFY(!midi.learning());
        send(Bytes{0x90, 60, 100});
        QTRY_COMPARE(live(), QStringLiteral("100"));
        QStringList lines;
        for (const auto &e : log.entries())
            if (e.m.startsWith(QStringLiteral("MIDI: ")) || e.m.startsWith(QStringLiteral("MSC ")))
                lines << e.m;
        QCOMPARE(lines, (QStringList{"MIDI: não há legenda 12.5", "MSC com 6 bytes: falta o fim ou o comando"}));
        // The desk leaves first, and JACK has settled its graph before the
        // console's port goes, as when a desk is unplugged before the show ends.
        out.closePort();
        QTest::qWait(300);
    }

    // A desk that keeps sending while the console's input is closed and
    // opened again (settings applied mid-show): no message may reach an input
    // that is going away.
    void closedWhileADeskSends()
    {
        JackServer jack;
        const QString down = jack.start();
        QVERIFY2(down.isEmpty(), qPrintable(down));

        Console console;

        RtMidiOut desk(RtMidi::UNIX_JACK, "desk");
        desk.openVirtualPort("busy desk");
        // Stopped and joined however the test ends.
        struct Sender {
            std::atomic<bool> sending = true;
            std::thread thread;
            ~Sender()
            {
                sending = false;
                if (thread.joinable())
                    thread.join();
            }
        } sender;
        sender.thread = std::thread([&] {
            Bytes black = msc(0x7F, 0x02), back = msc(0x7F, 0x03);
            for (bool on = true; sender.sending; on = !on) {
                desk.sendMessage(on ? &black : &back);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        MidiSettings settings;
        settings.jack = true;
        settings.port = QStringLiteral("busy desk");
        QTRY_VERIFY_WITH_TIMEOUT(MidiControl::inputPorts(true).join(u'\n').contains(settings.port), 10000);
        for (int round = 0; round < 200; ++round) {
            MidiControl midi(console.commands, settings, console.log.logger(LogChannel::Pres));
            QCOMPARE(midi.start(), QString());
            QTest::qWait(round % 3 == 0 ? 15 : 1);
        }
        // And the desk is still heard by an input that stays (JACK may take
        // a while to join the ports on a busy machine).
        MidiControl midi(console.commands, settings, console.log.logger(LogChannel::Pres));
        int heard = 0;
        connect(&midi, &MidiControl::acted, this, [&] { ++heard; });
        QCOMPARE(midi.start(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(heard > 0, 20000);
    }
};

QTEST_GUILESS_MAIN(MscTest)
#include "tst_msc.moc"
