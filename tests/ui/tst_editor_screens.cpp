// Presenting from the editor on three offscreen displays: a projection window
// on each display but the console's, each output's profile chosen and
// remembered for that set of displays at the next show, a display switched
// off, and the stage monitor taking a display of its own.
#include "EditorWindow.h"
#include "app/Presenting.h"
#include "app/ProjectionScreens.h"
#include "editor/actions/ActionTable.h"
#include "presentation/Profile.h"
#include "presentation/console/BoxPreview.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/stage/StageMonitor.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/WindowOutput.h"

#include "../presentation/ScreensFixture.h"

#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

// Gives the two output profiles the tests tell apart. "Sala" is the one selected and keeps the
// default values, while "Parede LED" starts as a copy of the default, so only the four keys set
// here differ from it. The later checks for a bottom of 62 and a yellow foreground read these
// values back, so both places have to change together.
Json settingsWithProfiles()
{
    Json wall = defaultProfile();
    wall["area"]["t"] = 2;
    wall["area"]["b"] = 62;
    wall["area"]["v"] = "flex-start";
    wall["look"]["fg"] = "#ffd600";
    return Json{{"profile", "Sala"}, {"profiles", {{"Sala", defaultProfile()}, {"Parede LED", wall}}}};
}

// Looks a display up by name among the current monitors and returns a copy. A name that matches
// none gives a default-constructed Monitor and no failure here, so the names passed in must be
// those set up in main.
Monitor monitorNamed(const QString &name)
{
    for (const Monitor &m : monitors())
        if (m.name == name)
            return m;
    return {};
}

// Names the display under each open projection window, one entry per window, so two windows on one
// display would show up as a repeated name. The list is sorted, which means expected lists have to
// be written in alphabetical order whatever order findAll gives.
QStringList windowScreens()
{
    QStringList out;
    for (ProjectionWindow *w : ProjectionWindow::findAll())
        out << w->screen()->name();
    out.sort();
    return out;
}

// Returns null when no projection window is on that display. Callers that dereference the result
// first compare windowScreens(), and the stage monitor test uses the null itself as its answer.
ProjectionWindow *windowOn(const QString &screen)
{
    for (ProjectionWindow *w : ProjectionWindow::findAll())
        if (w->screen()->name() == screen)
            return w;
    return nullptr;
}

struct Editor : EditorWindow {
    Editor() : EditorWindow(settingsWithProfiles())
    {
        // This places the window wholly inside display A, which spans 0 to 1920, so the console
        // belongs to A and B and C are left to project. Moving it past x = 1920 would change every
        // expected list of displays.
        window->setGeometry(100, 100, 1200, 800);
        window->show();
        window->activateWindow();
        // Numbering in steps of five makes "Um" cue 5, and the "#" line beneath it is the note
        // that the stage monitor is later expected to show.
        openScript("#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n# entra o coro\n\nDois\n\nTrês\n");
    }
    app::Presenting &presenting() { return layer->editor()->presenting(); }
    app::ProjectionScreens &screens() { return layer->editor()->screens(); }
    // Fails at once if the action is refused. Otherwise it processes events until the console
    // exists or the default timeout runs out, so after true the console may be dereferenced.
    bool present()
    {
        if (!layer->editor()->actions().trigger(QStringLiteral("present")))
            return false;
        return QTest::qWaitFor([this] { return presenting().console() != nullptr; });
    }
};

} // namespace

// Each test builds its own Editor. What is remembered is checked by ending a show and starting
// another in that same Editor, not by one test relying on another.
class EditorScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outputsChosenAndRememberedForTheseDisplays()
    {
        Editor w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(w.present());
        // Nothing chosen yet: every display but the console's projects.
        QCOMPARE(windowScreens(), (QStringList{"B", "C"}));
        ConsoleView &console = *w.presenting().console();
        QCOMPARE(console.label("cOutput")->text(), QStringLiteral("a projetar em B, C · perfil Sala"));
        QCOMPARE(console.outputPreviews().size(), size_t(2));
        // Each window has to cover its display exactly. The x positions follow from the widths to
        // the left: B starts at 1920 and C at 1920 + 1280 = 3200.
        QCOMPARE(windowOn("B")->geometry(), QRect(1920, 0, 1280, 720));
        QCOMPARE(windowOn("C")->geometry(), QRect(3200, 0, 1024, 768));

        // The profile is chosen while the show is running, and the windows already open have to
        // take it up. Return then sends the first cue, which gives the boxes some text to compare.
        w.screens().chooseProfile(monitorNamed("C"), QStringLiteral("Parede LED"));
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        const Area sala = areaFrom(defaultProfile()["area"]);
        QCOMPARE(windowOn("B")->view().box().state().area, sala);
        QCOMPARE(windowOn("C")->view().box().state().area.b, 62.0);
        // The profile's #ffd600 in decimal: d6 is 214, hence (255, 214, 0).
        QCOMPARE(windowOn("C")->view().box().state().look.fg, QColor(255, 214, 0));
        QCOMPARE(windowOn("C")->view().box().text()->front().front().text, QStringLiteral("Um"));
        // The console's small preview of C is drawn in C's profile.
        QCOMPARE(console.outputPreviews()[1]->box().state().area.b, 62.0);

        // B switched off: only its window goes.
        w.screens().choose(monitorNamed("B"));
        QCOMPARE(windowScreens(), QStringList{"C"});
        QCOMPARE(console.label("cOutput")->text(), QStringLiteral("a projetar em C · perfil Sala"));
        // The windows are expected to be gone as soon as end() returns, since the next check does
        // not wait.
        w.presenting().end();
        QCOMPARE(windowScreens(), QStringList());

        // The next show on these displays: C alone, in its profile.
        QVERIFY(w.present());
        QCOMPARE(windowScreens(), QStringList{"C"});
        QCOMPARE(windowOn("C")->view().box().state().area.b, 62.0);
        w.presenting().end();
    }

    // The stage monitor's language, chosen in its menu, remembered for the next show.
    void stageMonitorInItsLanguage()
    {
        Editor w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Replaces the script opened by the constructor with one in two languages, where only the
        // first cue has an English line.
        w.openScript("#= Línguas: pt, en\n#% Numeração: 5 em 5\n\nUm\n#[en] One\n\nDois\n", QStringLiteral("Duas.ombrel"));
        QVERIFY(w.present());
        // The argument is either the word "window", a display's name such as "B", or an empty
        // string, which removes the stage monitor.
        w.screens().placeStageMonitor(QStringLiteral("window"));
        QVERIFY(w.screens().stageMonitor());
        QAction *english = nullptr;
        for (QMenu *menu : w.window->findChildren<QMenu *>())
            if (menu->title() == QStringLiteral("Língua do monitor de palco"))
                for (QAction *a : menu->actions())
                    if (a->text() == QStringLiteral("en"))
                        english = a;
        QVERIFY(english);
        english->trigger();
        // The first GO shows "Um", whose English line is "One", so a monitor still set to
        // Portuguese would fail the next check.
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QCOMPARE(w.screens().stageMonitor()->shown().rows, QStringList{QStringLiteral("One")});
        w.presenting().end();

        QVERIFY(w.present());
        QVERIFY(w.screens().stageMonitor());
        QCOMPARE(w.screens().stageMonitor()->languages(), (OutputLanguages{QStringLiteral("en"), {}}));
        w.screens().placeStageMonitor(QString());
        w.presenting().end();
    }

    void stageMonitorOnADisplay()
    {
        Editor w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(w.present());
        // The stage monitor takes B from its projection.
        w.screens().placeStageMonitor(QStringLiteral("B"));
        // This pointer is used only until the show ends. After that the test asks screens() again,
        // because ending the show takes the monitor away.
        StageMonitor *stage = w.screens().stageMonitor();
        QVERIFY(stage);
        QCOMPARE(stage->geometry(), QRect(1920, 0, 1280, 720));
        QVERIFY(!windowOn("B"));
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QCOMPARE(stage->shown().number, QStringLiteral("5"));
        QCOMPARE(stage->shown().notes, QStringList{QStringLiteral("entra o coro")});
        w.presenting().end();
        QVERIFY(!w.screens().stageMonitor());

        // Remembered: the next show opens it there again, and no projection on B.
        QVERIFY(w.present());
        QVERIFY(w.screens().stageMonitor());
        QCOMPARE(w.screens().stageMonitor()->geometry(), QRect(1920, 0, 1280, 720));
        QCOMPARE(windowScreens(), QStringList{"C"});
        w.screens().placeStageMonitor(QString());
        QVERIFY(!w.screens().stageMonitor());
        w.presenting().end();
    }
};

int main(int argc, char **argv)
{
    // The displays are described before QApplication is constructed, because its constructor loads
    // the platform plugin that reports them. That order is why this test has its own main instead
    // of QTEST_MAIN. The numbers are the x position, width and height.
    screens::useOffscreenScreens(screens::config({screens::screen("A", 0, 1920, 1080), screens::screen("B", 1920, 1280, 720),
                                                  screens::screen("C", 3200, 1024, 768)}));
    QApplication app(argc, argv);
    EditorScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_screens.moc"
