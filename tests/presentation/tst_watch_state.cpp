// The monitor watcher's decisions, played over sequences of display lists:
// the projection display going away, coming back, the operator's choice and
// the main window dragged onto the projection display.
#include "presentation/window/WatchState.h"

#include <QTest>

using namespace ombrel::presentation;

namespace {

// The displays stand side by side without overlapping: A ends at 1920 where B starts, B at 3200
// where C starts, and C at 4224 where the unnamed one starts. Any name other than A, B or C gives
// the unnamed display.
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

// Plays the presentation around the watcher: the output follows its switches.
struct Presentation : WatchEffects {
    // Where the projection is now, empty for no display. play() hands it back to the watcher at
    // the next check, so each switch has its effect on the steps that follow.
    std::optional<Monitor> output;
    bool windowOpens = true;
    // All calls of the watcher land in this one list, so the tests compare their order as well as
    // their content.
    QStringList events;

    bool switchOutput(const std::optional<Monitor> &target) override
    {
        events << QStringLiteral("switch:") + (target ? target->name : QStringLiteral("-"));
        // With windowOpens false the requested window does not come up: the output stays empty and
        // the watcher gets false. A switch to no display returns false too.
        output = windowOpens ? target : std::nullopt;
        return output.has_value();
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
    bool first = true;
    for (const QString &check : checks) {
        if (check == QLatin1String("forget")) {
            // This step is not a check: the watcher is given no display list, and the events
            // collected so far are kept.
            watch.forgetLost();
            continue;
        }
        WatchInput input;
        for (QString name : check.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool main = name.startsWith(QLatin1Char('*'));
            // The star is cut off before the lookup; left on, "*A" would give the unnamed display.
            const Monitor m = monitorNamed(main ? name.mid(1) : name);
            input.monitors.push_back(m);
            if (main)
                input.mainMonitor = m;
        }
        // Read afresh for each check, since the check before it may have switched the output.
        input.outputMonitor = p.output;
        watch.check(input, p);
        // The first check only gives the watcher a state to compare with;
        // firstCheckListsTheDisplays() looks at its events.
        if (first)
            p.events.clear();
        first = false;
    }
}

// Shared by the rows in which B is lost. The "status:" in front is added by
// Presentation::status().
const QString lostB = QStringLiteral("status:O ecrã B desligou-se: a projeção ficou nesta janela "
                                     "(volta lá sozinha quando o ecrã voltar)");

} // namespace

class WatchStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displays_data()
    {
        QTest::addColumn<QString>("projectingOn"); // "" for none
        QTest::addColumn<bool>("windowOpens");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("lost"); // the remembered display at the end

        QTest::newRow("nothing changes, nothing happens")
            << "B" << true << QStringList{"*A B", "*A B", "*A B"} << QStringList{} << "";
        // Two menus are expected: the first follows the switch away from B, the second goes with
        // the changed list of displays, which is logged last.
        QTest::newRow("unplugged projector: the picture comes to this window")
            << "B" << true << QStringList{"*A B", "*A"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)"}
            << "B";
        // The third check sees B again and only reports it. The fourth finds it still there and
        // switches back, after which nothing is remembered as lost.
        QTest::newRow("back on two consecutive checks: the picture returns")
            << "B" << true << QStringList{"*A B", "*A", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "switch:B", "menu", "status:O ecrã B voltou: a projeção está outra vez lá",
                           "info:O ecrã B voltou: a projeção voltou para lá"}
            << "";
        // The two sightings of B are parted by a check without it, so the count starts again and B
        // is still waiting at the end.
        QTest::newRow("seen once then gone again: no return yet")
            << "B" << true << QStringList{"*A B", "*A", "*A B", "*A", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)"}
            << "B";
        // Once forgotten, B is an ordinary display: its return is logged and rebuilds the menu,
        // but three checks in a row bring no switch.
        QTest::newRow("choosing this window while unplugged stops the return")
            << "B" << true << QStringList{"*A B", "*A", "forget", "*A B", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)"}
            << "";
        // B is still connected, so no "Ecrã desligado" is logged. The second menu comes from the
        // main window having changed display.
        QTest::newRow("main window dragged onto the projection display counts as lost")
            << "B" << true << QStringList{"*A B", "A *B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu"}
            << "B";
        // The third and fourth checks change nothing and stay silent. The fifth, with the main
        // window back on A, rebuilds the menu and is the first to count; the sixth brings the
        // switch.
        QTest::newRow("no return while the main window holds the display")
            << "B" << true << QStringList{"*A B", "A *B", "A *B", "A *B", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu", "menu",
                           "switch:B", "menu", "status:O ecrã B voltou: a projeção está outra vez lá",
                           "info:O ecrã B voltou: a projeção voltou para lá"}
            << "";
        // switchOutput(B) returns false, so the menu is rebuilt but neither the status nor the log
        // speaks of a return. B is no longer remembered, although the projection did not get
        // there.
        QTest::newRow("a window that fails to reopen says nothing of a return")
            << "B" << false << QStringList{"*A B", "*A", "*A B", "*A B"}
            << QStringList{"warn:O ecrã B desligou-se: a projeção passou para esta janela", "switch:-", "menu", lostB,
                           "menu", "info:Ecrã desligado: B (1280×720)",
                           "menu", "info:Ecrã ligado: B (1280×720)",
                           "switch:B", "menu"}
            << "";
        // The unnamed display keeps its rectangle but moves from fourth to second in the list, so
        // it is logged both as connected and as disconnected. New displays are listed before those
        // that went away.
        QTest::newRow("displays plugged in and out are logged by name, unnamed by place")
            << "" << true << QStringList{"*A B", "*A B C ?", "*A ?"}
            << QStringList{"menu", "info:Ecrã ligado: C (1024×768)", "info:Ecrã ligado: Ecrã (800×600)",
                           "menu", "info:Ecrã ligado: Ecrã (800×600)", "info:Ecrã desligado: B (1280×720)",
                           "info:Ecrã desligado: C (1024×768)", "info:Ecrã desligado: Ecrã (800×600)"}
            << "";
        // The same two names remain, so nothing is logged; the new order and the main window on B
        // are enough to rebuild the menu.
        QTest::newRow("a display that moves changes the signature only")
            << "" << true << QStringList{"*A B", "*B A"} << QStringList{"menu"} << "";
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
        // An empty name means that nothing is projected; looked up, it would give the unnamed
        // display instead.
        if (!projectingOn.isEmpty())
            p.output = monitorNamed(projectingOn);
        play(watch, p, checks);
        QCOMPARE(p.events, events);
        // A lost display without a name would look like none in this comparison; the table loses
        // only B.
        QCOMPARE(watch.lost() ? watch.lost()->name : QString(), lost);
    }

    void firstCheckListsTheDisplays()
    {
        WatchState watch;
        Presentation p;
        WatchInput input{{monitorNamed("A"), monitorNamed("?")}, monitorNamed("A"), std::nullopt};
        watch.check(input, p);
        // All displays come in one line, and no menu is rebuilt. A display without a name is
        // written as "Ecrã" with its size.
        QCOMPARE(p.events, QStringList{"info:Ecrãs ligados: A (1920×1080), Ecrã (800×600)"});

        // A new presentation starts afresh: nothing lost, the displays listed again.
        p.output = monitorNamed("?");
        // The output is on the unnamed display, which is not in this list, so the watcher takes it
        // as lost.
        watch.check({{monitorNamed("A")}, monitorNamed("A"), p.output}, p);
        // The optional itself is tested, because the name of this display is empty.
        QVERIFY(watch.lost());
        watch.reset();
        QVERIFY(!watch.lost());
        QVERIFY(watch.signature().isEmpty());
        // Drops the events of the loss, so that what follows comes from the check after the reset
        // alone.
        p.events.clear();
        watch.check(input, p);
        // Without the reset this check would report the unnamed display as newly connected; after
        // it the full list comes again.
        QCOMPARE(p.events, QStringList{"info:Ecrãs ligados: A (1920×1080), Ecrã (800×600)"});
    }
};

// No window is opened and QRect belongs to QtCore, so no GUI application is needed.
QTEST_GUILESS_MAIN(WatchStateTest)
#include "tst_watch_state.moc"
