// The monitor watcher's decisions, played over sequences of display lists:
// a projection display going away, coming back, the operator's choice, the
// main window dragged onto the projection display, and several projection
// outputs each followed on its own.
#include "presentation/window/WatchState.h"

#include <QTest>

using namespace ombrel::presentation;

namespace {

// The four rectangles stand side by side without overlapping: B starts at 1920, where A ends, C at
// 1920 + 1280 = 3200 and the unnamed display at 3200 + 1024 = 4224. Any other name falls through
// to the unnamed one, so a mistyped letter in a check still yields a display.
Monitor monitorNamed(const QString &name)
{
    if (name == QLatin1String("A"))
        return {name, QRect(0, 0, 1920, 1080), 1};
    if (name == QLatin1String("B"))
        return {name, QRect(1920, 0, 1280, 720), 1};
    if (name == QLatin1String("C"))
        return {name, QRect(3200, 0, 1024, 768), 1};
    return {QString(), QRect(4224, 0, 800, 600), 1}; // "?": a display without a name
}

// Plays the presentation around the watcher: the outputs follow its closings
// and openings.
struct Presentation : WatchEffects {
    // The state carried from one check to the next: play() hands it to the watcher before each
    // check, and closeOutput() and openOutput() change it in between.
    std::vector<Monitor> outputs;
    bool windowOpens = true;
    // One flat list for all kinds of effect, so a comparison also fixes the order in which they
    // happen.
    QStringList events;

    void closeOutput(const Monitor &display) override
    {
        events << QStringLiteral("close:") + display.name;
        std::erase_if(outputs, [&display](const Monitor &m) { return sameMonitor(m, display); });
    }
    // The event is recorded before the outcome is known, so an attempt that fails still shows as
    // "open:B", while the display stays out of `outputs`.
    bool openOutput(const Monitor &display) override
    {
        events << QStringLiteral("open:") + display.name;
        if (windowOpens)
            outputs.push_back(display);
        return windowOpens;
    }
    void rebuildMenu() override { events << QStringLiteral("menu"); }
    void status(const QString &text) override { events << QStringLiteral("status:") + text; }
    void log(ombrel::app::LogLevel level, const QString &message) override
    {
        events << ombrel::app::levelKey(level) + QLatin1Char(':') + message;
    }
};

// "*A B": displays A and B, the main window on A. "forget": the operator
// chose a target. The events of the first check are left out.
void play(WatchState &watch, Presentation &p, const QStringList &checks)
{
    // Stays true until a real check has run: a "forget" at the head of the list would not use it
    // up.
    bool first = true;
    for (const QString &check : checks) {
        // The operator's choice comes between two checks and brings no display list of its own, so
        // it plays no check.
        if (check == QLatin1String("forget")) {
            watch.forgetLost();
            continue;
        }
        WatchInput input;
        for (QString name : check.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The star is cut off before the lookup. Without a starred name in the check,
            // mainMonitor keeps its default value.
            const bool main = name.startsWith(QLatin1Char('*'));
            const Monitor m = monitorNamed(main ? name.mid(1) : name);
            input.monitors.push_back(m);
            if (main)
                input.mainMonitor = m;
        }
        // Read anew each time, so an output closed in one check is no longer reported as
        // projecting in the next.
        input.outputMonitors = p.outputs;
        watch.check(input, p);
        // Only the events are dropped; the watcher keeps the display list it has just seen, and
        // later checks are compared with it. What the first check reports is tested in
        // firstCheckListsTheDisplays().
        if (first)
            p.events.clear();
        first = false;
    }
}

const QString lostB = QStringLiteral("status:O ecrã B desligou-se: a projeção ficou nesta janela "
                                     "(volta lá sozinha quando o ecrã voltar)");

} // namespace

// The table in displays_data() gives the starting outputs, the checks to play and the expected
// result; displays() runs once for each row with a fresh watcher. The expected events run on
// through all the checks of a row, with nothing marking where one check ends.
class WatchStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displays_data()
    {
        QTest::addColumn<QString>("projectingOn"); // "B C": on B and C; "" for none
        QTest::addColumn<bool>("windowOpens");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("lost"); // the remembered displays at the end

        QTest::newRow("nothing changes, nothing happens")
            << "B" << true << QStringList{"*A B", "*A B", "*A B"} << QStringList{} << "";
        // The first "menu" goes with the closing, the second with the changed display list, whose
        // differences are logged last.
        QTest::newRow("unplugged projector: the picture comes to this window")
            << "B" << true << QStringList{"*A B", "*A"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)"}
            << "B";
        // The third check only notes that B is there again; the fourth, the second in a row with
        // B, opens the output and empties the remembered list.
        QTest::newRow("back on two consecutive checks: the picture returns")
            << "B" << true << QStringList{"*A B", "*A", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "open:B", "menu", "status:O ecrã B voltou: a projeção está outra vez lá",
                           "info:O ecrã B voltou: a projeção voltou para lá"}
            << "";
        // B's absence in the fourth check starts the count over, so the fifth is again a first
        // sighting and B stays remembered.
        QTest::newRow("seen once then gone again: no return yet")
            << "B" << true << QStringList{"*A B", "*A", "*A B", "*A", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)"}
            << "B";
        // B is present in three checks after the choice, one more than a return needs, and still
        // nothing opens.
        QTest::newRow("choosing this window while unplugged stops the return")
            << "B" << true << QStringList{"*A B", "*A", "forget", "*A B", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)"}
            << "";
        // B is still in the list, so no "Ecrã desligado" line is expected; the last "menu" comes
        // from the main window's change of display.
        QTest::newRow("main window dragged onto the projection display counts as lost")
            << "B" << true << QStringList{"*A B", "A *B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu"}
            << "B";
        // The checks with the main window on B don't count towards the return, though B is
        // connected. The count starts at the fifth check, when the window is back on A, and the
        // output opens at the sixth.
        QTest::newRow("no return while the main window holds the display")
            << "B" << true << QStringList{"*A B", "A *B", "A *B", "A *B", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu", "menu",
                           "open:B", "menu", "status:O ecrã B voltou: a projeção está outra vez lá",
                           "info:O ecrã B voltou: a projeção voltou para lá"}
            << "";
        // The attempt is made once and B is forgotten even though it failed, hence the empty last
        // column.
        QTest::newRow("a window that fails to reopen says nothing of a return")
            << "B" << false << QStringList{"*A B", "*A", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "open:B", "menu"}
            << "";
        // The unnamed display has the same rectangle in both checks but moves from fourth to
        // second in the list, and is expected as one display connected and another disconnected.
        // Connections are logged before disconnections.
        QTest::newRow("displays plugged in and out are logged by name, unnamed by place")
            << "" << true << QStringList{"*A B", "*A B C ?", "*A ?"}
            << QStringList{"menu", "info:Ecrã ligado: C (1024×768)", "info:Ecrã ligado: Ecrã (800×600)",
                           "menu", "info:Ecrã ligado: Ecrã (800×600)", "info:Ecrã desligado: B (1280×720)",
                           "info:Ecrã desligado: C (1024×768)", "info:Ecrã desligado: Ecrã (800×600)"}
            << "";
        // The rectangles stay as they were; what differs is the order of the list and the display
        // of the main window. The names are the same, so no display is logged as connected or
        // disconnected.
        QTest::newRow("a display that moves changes the signature only")
            << "" << true << QStringList{"*A B", "*B A"} << QStringList{"menu"} << "";
        QTest::newRow("two projections: the one unplugged closes, the other goes on")
            << "B C" << true << QStringList{"*A B C", "*A C"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção continua em C", "close:B", "menu",
                           "status:O ecrã B desligou-se: a projeção continua em C (volta lá sozinha quando o ecrã voltar)",
                           "menu", "info:Ecrã desligado: B (1280×720)"}
            << "B";
        // The fifth check adds no event: once returned, B is not opened a second time.
        QTest::newRow("two projections: the unplugged one returns alone")
            << "B C" << true << QStringList{"*A B C", "*A C", "*A B C", "*A B C", "*A B C"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção continua em C", "close:B", "menu",
                           "status:O ecrã B desligou-se: a projeção continua em C (volta lá sozinha quando o ecrã voltar)",
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "open:B", "menu", "status:O ecrã B voltou: a projeção está outra vez lá",
                           "info:O ecrã B voltou: a projeção voltou para lá"}
            << "";
        // B's message already speaks of this window and not of C, since C is missing from the same
        // list. Each loss is told in full before the next, and the changed list is reported once,
        // at the end.
        QTest::newRow("two projections unplugged at once: the picture comes to this window")
            << "B C" << true << QStringList{"*A B C", "*A"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "warn:O ecrã C desligou-se: a projeção passou para esta janela", "close:C", "menu",
                           "status:O ecrã C desligou-se: a projeção ficou nesta janela (volta lá sozinha quando o ecrã voltar)",
                           "menu", "info:Ecrã desligado: B (1280×720)", "info:Ecrã desligado: C (1024×768)"}
            << "B C";
        // In the fourth check B is seen for the second time and C for the first: B opens there,
        // before the list change is reported, and C opens one check later.
        QTest::newRow("each returns when it is seen twice, whatever the other does")
            << "B C" << true << QStringList{"*A B C", "*A", "*A B", "*A B C", "*A B C"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "close:B", "menu", lostB,
                           "warn:O ecrã C desligou-se: a projeção passou para esta janela", "close:C", "menu",
                           "status:O ecrã C desligou-se: a projeção ficou nesta janela (volta lá sozinha quando o ecrã voltar)",
                           "menu", "info:Ecrã desligado: B (1280×720)", "info:Ecrã desligado: C (1024×768)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "open:B", "menu", "status:O ecrã B voltou: a projeção está outra vez lá",
                           "info:O ecrã B voltou: a projeção voltou para lá", "menu", "info:Ecrã ligado: C (1024×768)",
                           "open:C", "menu", "status:O ecrã C voltou: a projeção está outra vez lá",
                           "info:O ecrã C voltou: a projeção voltou para lá"}
            << "";
    }

    void displays()
    {
        QFETCH(QString, projectingOn);
        QFETCH(bool, windowOpens);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, events);
        QFETCH(QString, lost);

        WatchState watch;
        Presentation p;
        p.windowOpens = windowOpens;
        // Filled before the first check. An empty string gives no parts, so those rows start with
        // no projection.
        for (const QString &name : projectingOn.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            p.outputs.push_back(monitorNamed(name));
        play(watch, p, checks);
        // A failed comparison leaves the function, so the remembered displays are compared only
        // when the events match.
        QCOMPARE(p.events, events);
        QStringList lostNames;
        for (const WatchState::Lost &l : watch.lost())
            lostNames << l.display.name;
        QCOMPARE(lostNames.join(QLatin1Char(' ')), lost);
    }

    // Calls the watcher directly, because play() throws away the events of the first check.
    void firstCheckListsTheDisplays()
    {
        WatchState watch;
        Presentation p;
        WatchInput input{{monitorNamed("A"), monitorNamed("?")}, monitorNamed("A"), {}};
        watch.check(input, p);
        // The first check gives a single line with all the displays, and neither a "menu" nor a
        // line for each.
        QCOMPARE(p.events, QStringList{"info:Ecrãs ligados: A (1920×1080), Ecrã (800×600)"});

        // A new presentation starts afresh: nothing lost, the displays listed again.
        p.outputs = {monitorNamed("?")};
        // The projection is on the unnamed display, which is absent from this list: a display
        // without a name can be lost and remembered too.
        watch.check({{monitorNamed("A")}, monitorNamed("A"), p.outputs}, p);
        QVERIFY(!watch.lost().empty());
        watch.reset();
        QVERIFY(watch.lost().empty());
        QVERIFY(watch.signature().isEmpty());
        // Drops what the loss reported, so that the last comparison sees only the check after the
        // reset.
        p.events.clear();
        watch.check(input, p);
        QCOMPARE(p.events, QStringList{"info:Ecrãs ligados: A (1920×1080), Ecrã (800×600)"});
    }
};

// No GUI application is needed: the displays are plain values and the windows are played by
// Presentation.
QTEST_GUILESS_MAIN(WatchStateTest)
#include "tst_watch_state.moc"
