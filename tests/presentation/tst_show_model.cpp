// The show and its outputs, headless: every command of the operator sends one
// complete state to every output, in order, numbered and timed; an output
// that fails or is slow is logged once and never keeps the others from their
// states; a projection output with a profile of its own keeps the show's
// contours and grid.
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "services/log/EventLog.h"

#include "../services/MemoryStore.h"

#include <QTest>
#include <stdexcept>

using namespace ombrel;
using namespace ombrel::presentation;
using ombrel::app::EventLog;
using ombrel::app::LogChannel;

namespace {

// The fake clock: every reading is one millisecond after the one before.
struct FakeClock {
    qint64 ns = 5'000'000'000;
    ShowModel::Clocks clocks()
    {
        return {[this] { return ns += 1'000'000; }, [] { return qint64(1'767'225'600'000); }};
    }
};

QString plain(const TextBlock &text)
{
    QStringList rows;
    for (const Row &row : text) {
        QString r;
        for (const Run &run : row)
            r += run.text;
        rows << r;
    }
    return rows.join(QLatin1Char('/'));
}

QString changeName(ShowChange c)
{
    switch (c) {
    case ShowChange::Start: return QStringLiteral("start");
    case ShowChange::Go: return QStringLiteral("go");
    case ShowChange::Blackout: return QStringLiteral("black");
    case ShowChange::Cue: return QStringLiteral("cue");
    case ShowChange::Mode: return QStringLiteral("mode");
    case ShowChange::Picture: return QStringLiteral("picture");
    case ShowChange::Test: return QStringLiteral("test");
    case ShowChange::Mark: return QStringLiteral("mark");
    case ShowChange::Again: return QStringLiteral("again");
    }
    return {};
}

// "go 10 «Dois» next 15": the change, the number on air (with "B" in
// blackout), what the audience sees and the next number.
QString summary(const ShowState &s)
{
    QString out = changeName(s.change) + QLatin1Char(' ') + s.onAir.number;
    if (s.black)
        out += QStringLiteral(" B");
    out += QStringLiteral(" «") + plain(s.projected) + QStringLiteral("» next ") + s.nextValue;
    return out;
}

class Recorder : public ShowOutput {
public:
    explicit Recorder(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    void receive(const ShowState &state) override
    {
        if (failWith == 1)
            throw std::runtime_error("o ecrã não responde");
        if (failWith == 2)
            throw 42;
        if (clock)
            clock->ns += lagNs;
        states.push_back(state);
        if (onReceive)
            onReceive();
    }
    QStringList summaries() const
    {
        QStringList out;
        for (const ShowState &s : states)
            out << summary(s);
        return out;
    }

    std::vector<ShowState> states;
    int failWith = 0;          // 1: a standard exception, 2: anything else
    FakeClock *clock = nullptr;
    qint64 lagNs = 0;
    std::function<void()> onReceive;

private:
    QString m_name;
};

// Surtitles, a [TIRA] and notes: "Um", [TIRA], "Dois" (two notes), "Três".
const char *script = "Um\n\n[TIRA]\n\nDois\n# entra o coro\n# luz baixa\n\nTrês\n";

std::unique_ptr<ConsoleModel> rules(ConsoleMode mode = ConsoleMode::Focon)
{
    script::Blocks blocks = script::parse(QString::fromUtf8(script));
    script::computeSeq(blocks, false);
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, mode, ConsoleModel::Numbers::Seq);
}

// One letter or digit group per command: E Enter, B blackout, dN a jump to
// N and its Enter, v ^ the cue down and up, M the other mode, C configuration
// with a sample, c out of it, T test mode.
void play(ShowModel &show, const QString &commands)
{
    for (const QString &c : commands.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("E"))
            show.go();
        else if (c == QLatin1String("B"))
            show.blackout();
        else if (c.startsWith(QLatin1Char('d'))) {
            for (QChar digit : c.mid(1))
                show.typeDigit(digit.digitValue());
            show.enterJump();
        } else if (c == QLatin1String("v"))
            show.moveCue(1);
        else if (c == QLatin1String("^"))
            show.moveCue(-1);
        else if (c == QLatin1String("M"))
            show.switchMode();
        else if (c == QLatin1String("C")) {
            show.setSample(TextBlock{Row{Run{QStringLiteral("Amostra"), false, false}}});
            show.setConfig(true);
        } else if (c == QLatin1String("c"))
            show.setConfig(false);
        else if (c == QLatin1String("T"))
            show.setTestMode(true);
    }
}

} // namespace

class ShowModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statesOfAShow_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QStringList>("states");   // after the start
        QTest::newRow("Enter through to the end") << "E E E E"
            << QStringList{"go 5 «Um» next 10", "go 10 «Dois» next 15", "go 15 «Três» next fim"};
        QTest::newRow("blackout keeps the last number and Enter leaves it") << "E B B E"
            << QStringList{"go 5 «Um» next 10", "black 5 B «» next 10", "go 10 «Dois» next 15"};
        QTest::newRow("a jump moves only the next step") << "E d15 E"
            << QStringList{"go 5 «Um» next 10", "cue 5 «Um» next 1", "cue 5 «Um» next 15", "cue 5 «Um» next 15",
                           "go 15 «Três» next fim"};
        QTest::newRow("a jump back, then on from there") << "E E E d5 E E"
            << QStringList{"go 5 «Um» next 10", "go 10 «Dois» next 15", "go 15 «Três» next fim", "cue 15 «Três» next 5",
                           "cue 15 «Três» next 5", "go 5 «Um» next 10", "go 10 «Dois» next 15"};
        QTest::newRow("moving the cue puts nothing on air") << "v v ^ E"
            << QStringList{"cue — B «» next 10", "cue — B «» next 15", "cue — B «» next 10", "go 10 «Dois» next 15"};
        QTest::newRow("configuration shows the sample over a blackout") << "C c E"
            << QStringList{"test — «Amostra» next 5", "test — B «» next 5", "go 5 «Um» next 10"};
        QTest::newRow("test mode changes nothing on air") << "E T"
            << QStringList{"go 5 «Um» next 10", "test 5 «Um» next 10"};
    }

    void statesOfAShow()
    {
        QFETCH(QString, commands);
        QFETCH(QStringList, states);
        FakeClock clock;
        ShowModel show(rules(), {QStringLiteral("Sala"), {}, {}}, {}, clock.clocks());
        Recorder first(QStringLiteral("A")), second(QStringLiteral("B"));
        show.addOutput(&first);
        show.addOutput(&second);
        show.publish(ShowChange::Start);
        play(show, commands);

        QStringList expected{QStringLiteral("start — B «» next 5")};
        expected << states;
        QCOMPARE(first.summaries(), expected);
        QCOMPARE(second.summaries(), expected);
        for (size_t i = 0; i < first.states.size(); ++i) {
            const ShowState &s = first.states[i];
            QCOMPARE(s, second.states[i]);
            QCOMPARE(s.seq, quint64(i + 1));
            QCOMPARE(s.startedAtMs, qint64(1'767'225'600'000));
            if (i > 0)
                QVERIFY(s.sinceStartNs > first.states[i - 1].sinceStartNs);
        }
        QCOMPARE(show.state(), first.states.back());
    }

    void whatAStateCarries()
    {
        FakeClock clock;
        ShowModel show(rules(), {QStringLiteral("Sala"), {}, {}}, {}, clock.clocks());
        Recorder out(QStringLiteral("A"));
        show.addOutput(&out);
        show.publish(ShowChange::Start);
        show.go();
        show.go();
        const ShowState &s = out.states.back();
        QCOMPARE(s.onAir.lines, QStringList{QStringLiteral("Dois")});
        QCOMPARE(s.onAir.notes, (QStringList{QStringLiteral("entra o coro"), QStringLiteral("luz baixa")}));
        QCOMPARE(s.onAir.num, 10);
        QCOMPARE(s.onAir.index, 1);
        // Among all steps the PowerPoint frame ([TIRA] · . · [TIRA]) and the [TIRA] come first.
        QCOMPARE(s.onAir.allIndex, 5);
        QCOMPARE(s.next.lines, QStringList{QStringLiteral("Três")});
        QCOMPARE(plain(s.next.text), QStringLiteral("Três"));
        QCOMPARE(s.shown, 2);
        QCOMPARE(s.progressText, QStringLiteral("66,6% · 2 de 3 · faltam 1"));
        QCOMPARE(s.liveLabel, QStringLiteral("No ar"));
        QCOMPARE(s.profile, QStringLiteral("Sala"));
        // Counted from the start of the show, not from the clock's own origin.
        QCOMPARE(out.states.front().sinceStartNs, qint64(1'000'000));
    }

    void modeSwitchRenumbersTheSteps()
    {
        ShowModel show(rules(), {QStringLiteral("Sala"), {}, {}});
        Recorder out(QStringLiteral("A"));
        show.addOutput(&out);
        show.publish(ShowChange::Start);
        show.go();
        show.switchMode();
        const ShowState &ppt = out.states.back();
        QCOMPARE(ppt.change, ShowChange::Mode);
        QCOMPARE(ppt.mode, ConsoleMode::Ppt);
        QVERIFY(ppt.count > 3);
        QCOMPARE(ppt.onAir.lines, QStringList{QStringLiteral("Um")});
        QVERIFY(ppt.next.tira);
        // In PowerPoint mode the [TIRA] is a step of its own: a black screen.
        show.go();
        QVERIFY(out.states.back().onAir.tira);
        QCOMPARE(plain(out.states.back().projected), QString());
        // Back in FOCON mode a [TIRA] on air becomes a blackout.
        show.switchMode();
        QCOMPARE(out.states.back().mode, ConsoleMode::Focon);
        QVERIFY(out.states.back().black);
    }

    void troubledOutputDoesNotStopTheOthers_data()
    {
        QTest::addColumn<int>("failWith");
        QTest::addColumn<qint64>("lagNs");
        QTest::addColumn<QString>("logged");
        QTest::newRow("throws a standard error") << 1 << qint64(0)
                                                 << "A saída meio falhou: a apresentação continua nas outras";
        QTest::newRow("throws anything else") << 2 << qint64(0)
                                              << "A saída meio falhou: a apresentação continua nas outras";
        QTest::newRow("slow") << 0 << qint64(40'000'000) << "A saída meio está lenta (41 ms por mudança)";
    }

    void troubledOutputDoesNotStopTheOthers()
    {
        QFETCH(int, failWith);
        QFETCH(qint64, lagNs);
        QFETCH(QString, logged);
        MemoryStore store;
        EventLog log(store);
        FakeClock clock;
        ShowModel show(rules(), {}, log.logger(LogChannel::Screen), clock.clocks());
        Recorder before(QStringLiteral("antes")), middle(QStringLiteral("meio")), after(QStringLiteral("depois"));
        middle.failWith = failWith;
        middle.clock = &clock;
        middle.lagNs = lagNs;
        for (Recorder *r : {&before, &middle, &after})
            show.addOutput(r);
        show.publish(ShowChange::Start);
        show.go();
        show.go();
        QCOMPARE(before.summaries(), after.summaries());
        QCOMPARE(int(after.states.size()), 3);

        // Logged when the trouble begins, not at every cue; and when it ends.
        QStringList lines;
        for (const auto &e : log.entries())
            if (e.c == LogChannel::Screen)
                lines << e.m;
        QCOMPARE(lines, QStringList{logged});
        middle.failWith = 0;
        middle.lagNs = 0;
        show.go();
        lines.clear();
        for (const auto &e : log.entries())
            if (e.c == LogChannel::Screen)
                lines << e.m;
        if (failWith)
            QCOMPARE(lines.last(), QStringLiteral("A saída meio voltou a funcionar"));
        else
            QCOMPARE(lines.size(), 1);
        QCOMPARE(after.states.back().onAir.number, QStringLiteral("15"));
    }

    void outputsComeAndGoDuringAState()
    {
        ShowModel show(rules(), {});
        Recorder first(QStringLiteral("A")), second(QStringLiteral("B")), late(QStringLiteral("C"));
        Recorder console(QStringLiteral("consola"));
        show.addOutput(&console, true);
        show.addOutput(&first);
        show.addOutput(&second);
        std::vector<QString> order;
        for (Recorder *r : {&first, &second, &console})
            r->onReceive = [&order, r] { order.push_back(r->name()); };
        show.publish(ShowChange::Start);
        // The operator's view comes after the audience's surfaces, whenever it was added.
        QCOMPARE(order, (std::vector<QString>{"A", "B", "consola"}));

        // The first output's state closes the second (its display went) and
        // brings in a third: the second gets nothing more, the third the state.
        first.onReceive = [&] {
            show.removeOutput(&second);
            show.addOutput(&late);
        };
        show.go();
        QCOMPARE(int(second.states.size()), 1);
        QCOMPARE(int(late.states.size()), 1);
        QCOMPARE(late.states.back(), first.states.back());
        QVERIFY(!show.hasOutput(&second));

        // Added in the middle of the show, an output gets what is on air at once.
        Recorder joining(QStringLiteral("D"));
        first.onReceive = {};
        show.addOutput(&joining);
        QCOMPARE(joining.summaries(), QStringList{QStringLiteral("go 5 «Um» next 10")});
        QCOMPARE(joining.states.back().seq, first.states.back().seq);
    }

    void projectionOutputWithItsOwnProfile()
    {
        ShowState state;
        state.black = false;
        state.projected = TextBlock{Row{Run{QStringLiteral("Dois"), false, false}}};
        state.projection.area.l = 10;
        state.projection.debug = true;
        state.projection.test = true;
        state.projection.grid = 0.35;
        state.letter = SurtitleLetter{QStringLiteral("source"), 600};

        const ProjectionMessage shared = projectionMessage(state);
        QCOMPARE(shared.state, state.projection);
        QCOMPARE(shared.letter, state.letter);
        QCOMPARE(plain(shared.text), QStringLiteral("Dois"));

        OutputLook own;
        own.profile = QStringLiteral("Parede LED");
        own.area.t = 5;
        own.area.b = 70;
        own.look.fg = QColor(255, 220, 0);
        own.outline.width = 6;
        own.letter = SurtitleLetter{QStringLiteral("arial"), 400};
        const ProjectionMessage mine = projectionMessage(state, own);
        QCOMPARE(mine.state.area, own.area);
        QCOMPARE(mine.state.look, own.look);
        QCOMPARE(mine.state.outline, own.outline);
        QCOMPARE(mine.letter, own.letter);
        // Test mode's contours and grid reach every output.
        QVERIFY(mine.state.debug);
        QVERIFY(mine.state.test);
        QCOMPARE(mine.state.grid, 0.35);

        state.black = true;
        QVERIFY(projectionMessage(state, own).black);
        QVERIFY(projectionMessage(state, own).text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ShowModelTest)
#include "tst_show_model.moc"
