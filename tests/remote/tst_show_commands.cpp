// The named commands over a real show: each answers with what is on air
// after it, or why it did nothing; GOs closer than the minimum interval are
// one, whatever their source; nothing acts while the exit question is open
// or without a presentation.
#include "remote/control/ShowCommands.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "services/log/EventLog.h"

#include "../services/MemoryStore.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote;
using ombrel::app::EventLog;
using ombrel::app::LogChannel;

namespace {

// "L1" … "L20" numbered 5 by 5 (L17 is 85), a [TIRA] after L2.
std::unique_ptr<ConsoleModel> rules()
{
    // Blank lines separate the blocks. The [TIRA] takes no number, so surtitle n is always 5n: L3
    // is 15 although it comes after the [TIRA].
    QString text;
    for (int i = 1; i <= 20; ++i) {
        text += QStringLiteral("L%1\n\n").arg(i);
        if (i == 2)
            text += QStringLiteral("[TIRA]\n\n");
    }
    script::Blocks blocks = script::parse(text);
    // Writes the numbers into the blocks in place, so it has to run before buildSteps turns them
    // into the steps that commands find by number.
    script::computeSeq(blocks, false);
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

// "ok 10 L2 next 15", "ok 10 B next 15" in blackout, "error não há legenda 7".
QString answerText(const Answer &a)
{
    // A refused command is written as its status and reason, and its data is not read.
    if (!a.ok())
        return QString::fromLatin1(statusKey(a.status)) + QLatin1Char(' ') + a.reason();
    const Json &d = a.data;
    // A step's number is null when there is none: live before the first surtitle, next after the
    // last. Both print as a dash.
    auto number = [](const Json &step) {
        return step["number"].is_null() ? QStringLiteral("—") : QString::fromStdString(step["number"].get<std::string>());
    };
    QString out = QStringLiteral("ok ") + number(d["live"]);
    // In blackout the covered surtitle keeps its number, but B stands where its text would be.
    out += d["black"].get<bool>() ? QStringLiteral(" B") : QLatin1Char(' ') + QString::fromStdString(d["live"]["text"].get<std::string>());
    out += QStringLiteral(" next ") + number(d["next"]);
    if (d["mode"] == "ppt")
        out += QStringLiteral(" ppt");
    return out;
}

// Sets the kind alone; a command that needs a number, a mode or an on/off value must be given it
// by the caller.
Command command(Command::Kind kind)
{
    Command c;
    c.kind = kind;
    return c;
}

// A small notation for the rows, with words parted by single spaces. "status" has no branch: it
// leaves the command as it is first made, and the rows expect that to read the show.
Command parseCommand(const QString &text)
{
    const QStringList w = text.split(QLatin1Char(' '));
    Command c;
    const QString &k = w[0];
    if (k == QLatin1String("go"))
        c.kind = Command::Kind::Go;
    else if (k == QLatin1String("back"))
        c.kind = Command::Kind::Back;
    else if (k == QLatin1String("black")) {
        // A bare "black" leaves on unset, which means toggle; "black on" and "black off" ask for a
        // definite state.
        c.kind = Command::Kind::Blackout;
        if (w.size() > 1)
            c.on = w[1] == QLatin1String("on");
    } else if (k == QLatin1String("cue") || k == QLatin1String("arm")) {
        c.kind = k == QLatin1String("cue") ? Command::Kind::Cue : Command::Kind::Arm;
        // The number stays text, so "085" and "abc" reach the command core as typed. A missing
        // word gives an empty number instead of reading past the list.
        c.number = w.value(1);
    } else if (k == QLatin1String("mode")) {
        c.kind = Command::Kind::Mode;
        c.mode = w.value(1) == QLatin1String("ppt") ? ConsoleMode::Ppt : ConsoleMode::Focon;
    }
    return c;
}

} // namespace

class ShowCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsAnswerWithTheShow_data()
    {
        // Commands 400 ms apart unless "+N" sets the gap in ms before the next.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("answers");
        // Before the first go the show is black with no live number. Asking for the status must
        // not move it, so the go after it shows L1.
        QTest::newRow("go through the first two")
            << QStringList{"status", "go", "go"}
            << QStringList{"ok — B next 5", "ok 5 L1 next 10", "ok 10 L2 next 15"};
        QTest::newRow("cue N puts N on air, the next after it")
            << QStringList{"cue 85", "go"} << QStringList{"ok 85 L17 next 90", "ok 90 L18 next 95"};
        // The last status proves that the three refusals moved neither the live surtitle nor the
        // next.
        QTest::newRow("a number that is not there changes nothing")
            << QStringList{"go", "cue 7", "cue abc", "arm 999", "status"}
            << QStringList{"ok 5 L1 next 10", "error não há legenda 7", "error não há legenda abc",
                           "error não há legenda 999", "ok 5 L1 next 10"};
        QTest::newRow("leading zeros name the same number") << QStringList{"cue 085"} << QStringList{"ok 85 L17 next 90"};
        // After arm 50 the answer still has 5 on air; the following go shows 50, and the order
        // carries on from there with 55.
        QTest::newRow("arm makes N the next without showing it")
            << QStringList{"go", "arm 50", "go"} << QStringList{"ok 5 L1 next 10", "ok 5 L1 next 50", "ok 50 L10 next 55"};
        QTest::newRow("back shows the one before")
            << QStringList{"cue 20", "back", "back"}
            << QStringList{"ok 20 L4 next 25", "ok 15 L3 next 20", "ok 10 L2 next 15"};
        // The first back fails because nothing has been shown, the second because L1 has nothing
        // before it.
        QTest::newRow("back before the second surtitle")
            << QStringList{"back", "go", "back"}
            << QStringList{"error não há legenda anterior", "ok 5 L1 next 10", "error não há legenda anterior"};
        QTest::newRow("blackout toggles, and off shows the covered surtitle again")
            << QStringList{"go", "black", "black", "go"}
            << QStringList{"ok 5 L1 next 10", "ok 5 B next 10", "ok 5 L1 next 10", "ok 10 L2 next 15"};
        QTest::newRow("blackout on and off are idempotent")
            << QStringList{"go", "black on", "black on", "black off", "black off"}
            << QStringList{"ok 5 L1 next 10", "ok 5 B next 10", "ok 5 B next 10", "ok 5 L1 next 10", "ok 5 L1 next 10"};
        // Blackout off shows 5 again but leaves the next at 50, so the operator's choice is not
        // lost on leaving the dark.
        QTest::newRow("blackout off keeps a cue moved in blackout")
            << QStringList{"go", "black", "arm 50", "black off", "go"}
            << QStringList{"ok 5 L1 next 10", "ok 5 B next 10", "ok 5 B next 50", "ok 5 L1 next 50", "ok 50 L10 next 55"};
        QTest::newRow("blackout off before anything was shown")
            << QStringList{"black off"} << QStringList{"error ainda não se mostrou nenhuma legenda"};
        QTest::newRow("go past the end")
            << QStringList{"cue 100", "go"} << QStringList{"ok 100 L20 next —", "error não há mais legendas"};
        QTest::newRow("mode ppt and back; the same mode again changes nothing")
            << QStringList{"go", "mode ppt", "mode ppt", "mode focon"}
            << QStringList{"ok 5 L1 next 10", "ok 5 L1 next 10 ppt", "ok 5 L1 next 10 ppt", "ok 5 L1 next 10"};
        // The last go comes 350 ms after the accepted one but 250 ms after the ignored one. It is
        // taken, so an ignored GO does not start the interval again.
        QTest::newRow("a second go inside the interval is ignored")
            << QStringList{"go", "+100", "go", "+250", "go"}
            << QStringList{"ok 5 L1 next 10", "error GO ignorado: menos de 0,3 s depois do anterior", "ok 10 L2 next 15"};
        // The two refusals come 50 and 100 ms after cue 20. The last cue comes at 400 ms and
        // passes, measured from the accepted cue.
        QTest::newRow("cue and back count as GOs for the interval")
            << QStringList{"cue 20", "+50", "cue 85", "+50", "back", "+300", "cue 85"}
            << QStringList{"ok 20 L4 next 25", "error GO ignorado: menos de 0,3 s depois do anterior",
                           "error GO ignorado: menos de 0,3 s depois do anterior", "ok 85 L17 next 90"};
        // As with the console's key, a blackout brings the next back to the one after the last shown.
        QTest::newRow("arm, blackout and status are no GOs")
            << QStringList{"go", "+10", "arm 50", "+10", "black", "+10", "status"}
            << QStringList{"ok 5 L1 next 10", "ok 5 L1 next 50", "ok 5 B next 10", "ok 5 B next 10"};
    }

    void commandsAnswerWithTheShow()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, answers);
        qint64 now = 10'000;
        ShowModel show(rules(), {});
        // Puts the show in its starting state before the commands are attached to it.
        show.publish(ShowChange::Start);
        // The clock is a function that reads now by reference, so moving the variable moves time
        // for the core and the test never waits.
        ShowCommands core({}, [&now] { return now; });
        core.setShow(&show);
        QStringList got;
        qint64 gap = 400;
        for (const QString &c : commands) {
            if (c.startsWith(QLatin1Char('+'))) {
                // A "+N" is no command and gives no answer; it changes the gap before the next
                // command, after which the gap is 400 again.
                gap = c.mid(1).toLongLong();
                continue;
            }
            // Time moves before the command runs, so 400 ms keeps ordinary rows clear of the 300
            // ms interval.
            now += gap;
            gap = 400;
            got << answerText(core.run(parseCommand(c), QStringLiteral("teste")));
        }
        QCOMPARE(got, answers);
    }

    // The keys and the other inputs share one interval; 0 switches it off.
    void goIntervalAcrossSources_data()
    {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<QString>("firstBy");   // "key" or "osc"
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<bool>("secondTaken");
        QTest::newRow("key then remote too soon") << qint64(300) << "key" << qint64(200) << false;
        QTest::newRow("remote then key too soon") << qint64(300) << "osc" << qint64(200) << false;
        // The limit itself is allowed: a GO is refused when less than the interval has passed, not
        // when exactly that much has.
        QTest::newRow("exactly the interval") << qint64(300) << "osc" << qint64(300) << true;
        QTest::newRow("switched off") << qint64(0) << "key" << qint64(0) << true;
    }

    void goIntervalAcrossSources()
    {
        QFETCH(qint64, interval);
        QFETCH(QString, firstBy);
        QFETCH(qint64, gap);
        QFETCH(bool, secondTaken);
        MemoryStore store;
        // Declared before the core, which writes through one of its loggers, so the log outlives
        // the core.
        EventLog log(store);
        qint64 now = 1000;
        ShowModel show(rules(), {});
        show.publish(ShowChange::Start);
        ShowCommands core(log.logger(LogChannel::Pres), [&now] { return now; });
        core.setShow(&show);
        core.setMinGoInterval(interval);
        const Command go = command(Command::Kind::Go);
        // A key asks for leave with admitKeyGo, while a remote GO goes through run. Both must
        // start the same interval.
        if (firstBy == QLatin1String("key"))
            QVERIFY(core.admitKeyGo());
        else
            QVERIFY(core.run(go, QStringLiteral("OSC 127.0.0.1")).ok());
        now += gap;
        // The second GO comes from the other source than the first.
        const bool taken = firstBy == QLatin1String("key") ? core.run(go, QStringLiteral("OSC 127.0.0.1")).ok()
                                                           : core.admitKeyGo();
        QCOMPARE(taken, secondTaken);
        bool loggedIgnored = false;
        for (const auto &e : log.entries())
            loggedIgnored = loggedIgnored || e.m.startsWith(QStringLiteral("GO ignorado"));
        // A refusal must leave a line in the log whichever way the GO came, and an accepted GO
        // must not.
        QCOMPARE(loggedIgnored, !secondTaken);
    }

    // A desk firing commands by the hundred keeps the log readable: each is
    // logged up to a few a second, the rest counted in one line after.
    void aBurstOfCommandsIsCountedInTheLog()
    {
        MemoryStore store;
        EventLog log(store);
        qint64 now = 1000;
        ShowModel show(rules(), {});
        show.publish(ShowChange::Start);
        ShowCommands core(log.logger(LogChannel::Pres), [&now] { return now; });
        core.setShow(&show);
        // Arm is no GO, so the minimum interval does not refuse it and all the commands of the
        // burst succeed.
        Command arm = command(Command::Kind::Arm);
        arm.number = QStringLiteral("50");
        // 200 commands 2 ms apart take 400 ms, so the whole burst falls within one second.
        for (int i = 0; i < 200; ++i, now += 2)
            QVERIFY(core.run(arm, QStringLiteral("OSC 127.0.0.1")).ok());
        // More than a second after the burst began, the next command is logged by itself again,
        // and the count of those left out is written before it.
        now += 1000;
        QVERIFY(core.run(arm, QStringLiteral("OSC 127.0.0.1")).ok());
        QStringList lines;
        for (const auto &e : log.entries())
            lines << e.m;
        // This constructor repeats one line maxLoggedPerSecond times; the count that follows is
        // the rest of the 200.
        QStringList expected(ShowCommands::maxLoggedPerSecond, QStringLiteral("Controlo: Próxima nº 50 por OSC 127.0.0.1"));
        expected << QStringLiteral("Controlo: mais %1 comandos de fora não registados um a um").arg(200 - ShowCommands::maxLoggedPerSecond)
                 << QStringLiteral("Controlo: Próxima nº 50 por OSC 127.0.0.1");
        QCOMPARE(lines, expected);
    }

    void nothingActsWithoutAShowOrWhileAsked()
    {
        // A core that was never given a show must answer with a reason instead of reading through
        // a missing one.
        ShowCommands core;
        QCOMPARE(core.run(command(Command::Kind::Go), QStringLiteral("teste")).reason(),
                 QStringLiteral("sem apresentação em curso"));
        ShowModel show(rules(), {});
        show.publish(ShowChange::Start);
        core.setShow(&show);
        core.setBlocked(true);
        for (Command::Kind k : {Command::Kind::Go, Command::Kind::Back, Command::Kind::Blackout, Command::Kind::Cue,
                                Command::Kind::Arm, Command::Kind::Mode}) {
            // Number and mode are filled in for each kind, so a refusal comes from the block and
            // not from an argument left out. 85 exists in the script and Ppt differs from the
            // starting mode.
            Command c = command(k);
            c.number = QStringLiteral("85");
            c.mode = ConsoleMode::Ppt;
            QCOMPARE(core.run(c, QStringLiteral("teste")).status, Answer::Status::Error);
        }
        // Still the value left by the one publish above: no refused command changed or published
        // the show.
        QCOMPARE(show.state().seq, quint64(1));
        // Status still reads the show: a desk may poll while the operator decides.
        QVERIFY(core.run(command(Command::Kind::Status), QStringLiteral("teste")).ok());
        core.setBlocked(false);
        // The go refused while blocked must not have started the interval, or this one, run right
        // after it, would be ignored.
        QVERIFY(core.run(command(Command::Kind::Go), QStringLiteral("teste")).ok());
    }
};

QTEST_GUILESS_MAIN(ShowCommandsTest)
#include "tst_show_commands.moc"
