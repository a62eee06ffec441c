// The projection window and what surrounds it, on two offscreen displays:
// monitors, the "Projetar em" submenu, the view's picture, the output's
// opening, re-sending and closing, and the watcher following a display that
// is unplugged and plugged back in.
#include "presentation/window/Monitor.h"
#include "presentation/window/ProjectionCover.h"
#include "presentation/window/ProjectionTargets.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/ScreenWatcher.h"
#include "presentation/window/WindowOutput.h"
#include "services/log/EventLog.h"

#include "../services/MemoryStore.h"
#include "ScreensFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace ombrel::presentation;
using ombrel::app::EventLog;
using ombrel::app::LogChannel;
using ombrel::app::LogLevel;

namespace {

// Checks the projection code from both ends: the plain functions on made-up Monitor values, and
// the window classes on live Qt windows. Data rows name displays by letter, named() and list()
// turn the letters into values, and menuText() and screenLog() flatten menus and logs into string
// lists compared whole. A and B must match the two screens main() sets up, since
// connectedMonitors() compares them with what Qt reports; C is never connected and serves only as
// a value. Live projection windows are shared through ProjectionWindow::find(), so cleanup() runs
// between tests, and the test that unplugs a display has to stay last.
const Monitor A{"A", QRect(0, 0, 1920, 1080), 1};
const Monitor B{"B", QRect(1920, 0, 1280, 720), 1};
const Monitor C{"C", QRect(3200, 0, 1024, 768), 1};

// Returns a copy, so nothing refers back to the temporary list the loop walks. A name that matches
// none, "" included, gives nullopt; the data rows use "" for a main window that is on no display.
std::optional<Monitor> named(const QString &name)
{
    for (const Monitor &m : {A, B, C})
        if (m.name == name)
            return m;
    return std::nullopt;
}

// Every name must be "A", "B" or "C", because the optional is dereferenced without a check. Order
// and duplicates are kept, and the order matters to otherMonitor() and to the menu.
std::vector<Monitor> list(const QStringList &names)
{
    std::vector<Monitor> out;
    for (const QString &n : names)
        out.push_back(*named(n));
    return out;
}

// Builds a one-row text on a fixed ground. viewPicture_data() repeats the colour (20, 40, 90) as
// its expected pixels, so change both together.
ProjectionMessage message(const QString &text, bool black)
{
    ProjectionMessage m;
    m.text = TextBlock{Row{Run{text, false, false}}};
    m.black = black;
    m.state.look.bg = QColor(20, 40, 90);
    return m;
}

// How the menu reads: "[x] label", "(off)" when disabled, "---" for a separator.
QStringList menuText(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("---");
            continue;
        }
        // Only checkable actions get a box, so a plain command such as "Configurar esta projeção"
        // reads as its bare text, and a change from checkable to plain shows up as a failed
        // comparison.
        QString line = a->isCheckable() ? (a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                                         : QString();
        line += a->text();
        if (!a->isEnabled())
            line += QStringLiteral(" (off)");
        out << line;
    }
    return out;
}

// Keeps the messages of the Screen channel in log order, so entries on other channels don't
// disturb a comparison of the full list.
QStringList screenLog(const EventLog &log)
{
    QStringList out;
    for (const auto &e : log.entries())
        if (e.c == LogChannel::Screen)
            out << e.m;
    return out;
}

// A cover that reports an error and also declares itself indispensable. openingFails() needs both:
// the returned text must come out as the error of WindowOutput::open().
class FailingCover : public ProjectionCover {
public:
    std::optional<QString> cover(QWidget &) override { return QStringLiteral("nível recusado"); }
    bool mustSucceed() const override { return true; }
};

} // namespace

// Registers Monitor with Qt's metatype system, which the addColumn<Monitor> and QFETCH calls below
// rely on. The macro specialises a Qt template, so it has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(ombrel::presentation::Monitor)

class ProjectionWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls a slot of this name after each test function and each data row. A failed check
    // returns from its test early, so a projection window could otherwise still be there when the
    // next test calls find().
    void cleanup() { ProjectionWindow::destroyLeftover(); }

    // Name and top-left corner decide; size and the third field do not. B at (1920, 0) is still B
    // at 1920×1080 with a third field of 2, but not once moved to (0, 1080).
    void sameMonitor_data()
    {
        QTest::addColumn<Monitor>("a");
        QTest::addColumn<Monitor>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("identical") << B << B << true;
        QTest::newRow("other resolution, same place") << B << Monitor{"B", QRect(1920, 0, 1920, 1080), 2} << true;
        QTest::newRow("same place, other name") << B << Monitor{"B2", B.geometry, 1} << false;
        QTest::newRow("same name, moved") << B << Monitor{"B", QRect(0, 1080, 1280, 720), 1} << false;
        // An empty name is compared like any other, so position alone tells unnamed displays
        // apart.
        QTest::newRow("both unnamed at one place") << Monitor{"", B.geometry, 1} << Monitor{"", B.geometry, 1} << true;
    }
    void sameMonitor()
    {
        QFETCH(Monitor, a);
        QFETCH(Monitor, b);
        QFETCH(bool, same);
        // The full qualification is needed: inside this class the bare name finds the test slot,
        // which takes no arguments. Both orders are checked because the relation must be
        // symmetric.
        QCOMPARE(ombrel::presentation::sameMonitor(a, b), same);
        QCOMPARE(ombrel::presentation::sameMonitor(b, a), same);
    }

    void names_data()
    {
        QTest::addColumn<Monitor>("monitor");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("output");
        QTest::newRow("named") << B << "B (1280×720)" << "B";
        // With no name, the label and the output name use different fallback words. The size shown
        // is the geometry as given: 3840×2160 stays so although the third field is 2.
        QTest::newRow("unnamed") << Monitor{"", QRect(0, 0, 3840, 2160), 2} << "Ecrã (3840×2160)" << "segundo ecrã";
    }
    void names()
    {
        QFETCH(Monitor, monitor);
        QFETCH(QString, label);
        QFETCH(QString, output);
        QCOMPARE(monitorLabel(monitor), label);
        QCOMPARE(outputName(monitor), output);
    }

    // The list order settles the choice: with A, B, C connected and the main window on A, the
    // answer is B. An unknown main window excludes nothing, so the first display is taken.
    void otherMonitor_data()
    {
        QTest::addColumn<QStringList>("connected");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("other"); // "" for none
        QTest::newRow("one monitor: none") << QStringList{"A"} << "A" << "";
        QTest::newRow("main on the first: the second") << QStringList{"A", "B"} << "A" << "B";
        QTest::newRow("main on the second: the first") << QStringList{"A", "B"} << "B" << "A";
        QTest::newRow("three, main on the first: the next in order") << QStringList{"A", "B", "C"} << "A" << "B";
        QTest::newRow("main window nowhere: the first") << QStringList{"A", "B"} << "" << "A";
    }
    void otherMonitor()
    {
        QFETCH(QStringList, connected);
        QFETCH(QString, main);
        QFETCH(QString, other);
        const auto found = ombrel::presentation::otherMonitor(list(connected), named(main));
        // An empty string can stand for "no monitor" because none of the displays in the lists has
        // an empty name.
        QCOMPARE(found ? found->name : QString(), other);
    }

    void connectedMonitors()
    {
        const std::vector<Monitor> all = monitors();
        // The size is checked first, as the two lines below index the vector directly.
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(all[0], A);
        QCOMPARE(all[1], B);

        QWidget mainWindow;
        // Spans x 100 to 900, wholly inside A (0 to 1920), so the answer doesn't depend on how a
        // window straddling two displays is judged.
        mainWindow.setGeometry(100, 100, 800, 600);
        mainWindow.show();
        QCOMPARE(monitorOf(&mainWindow)->name, QStringLiteral("A"));
        QCOMPARE(ombrel::presentation::otherMonitor(&mainWindow)->name, QStringLiteral("B"));

        // Now x runs from 2100 to 2900 and y from 50 to 650, wholly inside B, which covers x 1920
        // to 3200 and y 0 to 720. The other monitor must flip to A.
        mainWindow.move(2100, 50);
        QCOMPARE(monitorOf(&mainWindow)->name, QStringLiteral("B"));
        QCOMPARE(ombrel::presentation::otherMonitor(&mainWindow)->name, QStringLiteral("A"));
    }

    // The output column lists the displays projected on, separated by spaces; "" means the picture
    // stays in the main window, and then the last item is the ticked one. The display holding the
    // main window is listed but disabled, so it can't be chosen as a target.
    void targetsMenu_data()
    {
        QTest::addColumn<bool>("presenting");
        QTest::addColumn<QStringList>("connected");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("canSwap");
        QTest::addColumn<bool>("canReset");

        QTest::newRow("one monitor: only this window")
            << true << QStringList{"A"} << "A" << ""
            << QStringList{"[ ] A (1920×1080) · controlador (off)", "---", "[x] Esta janela (sem 2.º ecrã)"}
            << false << false;
        QTest::newRow("two monitors, projecting on the second")
            << true << QStringList{"A", "B"} << "A" << "B"
            << QStringList{"[ ] A (1920×1080) · controlador (off)", "[x] B (1280×720)", "---",
                           "[ ] Esta janela (sem 2.º ecrã)"}
            << true << true;
        // This row tells the two flags apart: with no output there is nothing to swap, yet a
        // second display is connected, so a reset is still offered. With one monitor both are
        // false.
        QTest::newRow("two monitors, picture kept in this window")
            << true << QStringList{"A", "B"} << "A" << ""
            << QStringList{"[ ] A (1920×1080) · controlador (off)", "[ ] B (1280×720)", "---",
                           "[x] Esta janela (sem 2.º ecrã)"}
            << false << true;
        QTest::newRow("main window on the second monitor")
            << true << QStringList{"A", "B"} << "B" << "A"
            << QStringList{"[x] A (1920×1080)", "[ ] B (1280×720) · controlador (off)", "---",
                           "[ ] Esta janela (sem 2.º ecrã)"}
            << true << true;
        QTest::newRow("three monitors, projecting on two")
            << true << QStringList{"A", "B", "C"} << "A" << "B C"
            << QStringList{"[ ] A (1920×1080) · controlador (off)", "[x] B (1280×720)", "[x] C (1024×768)", "---",
                           "[ ] Esta janela (sem 2.º ecrã)"}
            << true << true;
        // Two displays are connected here, yet the menu shrinks to a single disabled line: the
        // presenting flag outranks the list of displays.
        QTest::newRow("outside a presentation")
            << false << QStringList{"A", "B"} << "A" << "" << QStringList{"(só durante a apresentação) (off)"} << false
            << false;
    }
    void targetsMenu()
    {
        QFETCH(bool, presenting);
        QFETCH(QStringList, connected);
        QFETCH(QString, main);
        QFETCH(QString, output);
        QFETCH(QStringList, items);
        QFETCH(bool, canSwap);
        QFETCH(bool, canReset);

        TargetsInput input{presenting, list(connected), named(main), {}, {}, {}, {}};
        // "B C" gives two outputs. Skipping empty parts matters for "": without it the split would
        // yield one empty name, and named() would return nullopt just before the dereference.
        for (const QString &name : output.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            input.outputMonitors.push_back(*named(name));
        QMenu menu;
        // An action already in the menu, absent from the expected items: the comparison passes
        // only if fillTargetsMenu() clears the menu before filling it.
        menu.addAction(QStringLiteral("resto de antes"));
        fillTargetsMenu(menu, input, [](const std::optional<Monitor> &) {});
        QCOMPARE(menuText(menu), items);
        QCOMPARE(canSwapScreens(input), canSwap);
        QCOMPARE(canResetProjection(input), canReset);
    }

    void profileOfEachOutput()
    {
        // The profile list runs parallel to the outputs: B has an empty entry, meaning it follows
        // the active profile, and C has "LED". The last field, "Sala", is the active profile.
        TargetsInput input{true, {A, B, C}, A, {B, C}, {QString(), QStringLiteral("LED")},
                           {QStringLiteral("Predefinição"), QStringLiteral("Sala"), QStringLiteral("LED")},
                           QStringLiteral("Sala")};
        QMenu menu;
        QStringList chosen;
        fillTargetsMenu(
            menu, input, [](const std::optional<Monitor> &) {},
            [&chosen](const Monitor &output, const QString &profile) { chosen << output.name + QLatin1Char(':') + profile; },
            [&chosen](const Monitor &output) { chosen << QStringLiteral("configure ") + output.name; });
        QList<QMenu *> subs;
        QStringList titles;
        // Only the per-output entries carry a submenu, so this passes over the display items and
        // the separators.
        for (QAction *a : menu.actions())
            if (a->menu()) {
                subs << a->menu();
                titles << a->text();
            }
        QCOMPARE(titles, (QStringList{"Perfil em B", "Perfil em C"}));
        // The active profile is offered once, as itself, unless an output chose it by name.
        QCOMPARE(menuText(*subs[0]), (QStringList{"[x] O perfil ativo (Sala)", "[ ] Predefinição", "[ ] LED", "---",
                                                  "Configurar esta projeção"}));
        QCOMPARE(menuText(*subs[1]), (QStringList{"[ ] O perfil ativo (Sala)", "[ ] Predefinição", "[x] LED", "---",
                                                  "Configurar esta projeção"}));
        // Separators count as actions, so the positions follow the lists above: 0 on C is the
        // active profile, reported as an empty name ("C:"); 2 on B is "LED"; the last is the
        // configure command, past the separator at 3.
        subs[1]->actions().at(0)->trigger();
        subs[0]->actions().at(2)->trigger();
        subs[1]->actions().last()->trigger();
        QCOMPARE(chosen, (QStringList{"C:", "B:LED", "configure C"}));
    }

    // With a script of several languages, each output gets the language
    // choices: each alone, then each ordered pair; a choice the script does
    // not have shows as its own language.
    void languageOfEachOutput()
    {
        TargetsInput input{true, {A, B, C}, A, {B, C}, {QString(), QString()}, {}, QStringLiteral("Sala")};
        // Parallel to the outputs again. B's en then pt ticks "en + pt" and not "pt + en", so
        // order counts. C asks for de, which the script lacks, and the tick falls on pt, the first
        // language listed.
        input.outputLanguages = {{QStringLiteral("en"), QStringLiteral("pt")}, {QStringLiteral("de"), {}}};
        input.languages = {QStringLiteral("pt"), QStringLiteral("en")};
        QMenu menu;
        QStringList chosen;
        fillTargetsMenu(
            menu, input, [](const std::optional<Monitor> &) {}, [](const Monitor &, const QString &) {}, {},
            [&chosen](const Monitor &output, const OutputLanguages &langs) {
                chosen << output.name + QLatin1Char(':') + languagesKey(langs);
            });
        QList<QMenu *> subs;
        // A profile callback is passed too, so submenus of another kind may share this menu; the
        // title prefix picks out the language ones.
        for (QAction *a : menu.actions())
            if (a->menu() && a->text().startsWith(QStringLiteral("Língua em ")))
                subs << a->menu();
        QCOMPARE(subs.size(), 2);
        QCOMPARE(menuText(*subs[0]), (QStringList{"[ ] pt", "[ ] en", "---", "[ ] pt + en", "[x] en + pt"}));
        QCOMPARE(menuText(*subs[1]), (QStringList{"[x] pt", "[ ] en", "---", "[ ] pt + en", "[ ] en + pt"}));
        // Position 3 is "pt + en": the two single languages take 0 and 1, the separator 2.
        subs[1]->actions().at(3)->trigger();
        QCOMPARE(chosen, QStringList{"C:pt+en"});

        // One language: nothing to choose.
        input.languages = {QStringLiteral("pt")};
        // Refills the same menu, so the language submenus of the first call must also disappear,
        // not merely fail to be added.
        fillTargetsMenu(menu, input, [](const std::optional<Monitor> &) {}, [](const Monitor &, const QString &) {}, {},
                        [](const Monitor &, const OutputLanguages &) {});
        for (QAction *a : menu.actions())
            QVERIFY(!a->text().startsWith(QStringLiteral("Língua em ")));
    }

    void choosingATarget()
    {
        QMenu menu;
        QStringList chosen;
        fillTargetsMenu(menu, {true, {A, B}, A, {}, {}, {}, {}}, [&chosen](const std::optional<Monitor> &target) {
            chosen << (target ? target->name : QStringLiteral("-"));
        });
        // Position 0 is A, disabled because the main window is there, so 1 is B. The last item,
        // "Esta janela", calls back with nullopt, recorded here as "-".
        menu.actions().at(1)->trigger();
        menu.actions().last()->trigger();
        QCOMPARE(chosen, (QStringList{"B", "-"}));
    }

    void viewPicture_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("black");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("textShows");
        QTest::newRow("before any message: black") << false << false << QColor(Qt::black) << false;
        QTest::newRow("blackout with text: the background only") << true << true << QColor(20, 40, 90) << false;
        QTest::newRow("text on air shows") << true << false << QColor(20, 40, 90) << true;
    }
    void viewPicture()
    {
        QFETCH(bool, sent);
        QFETCH(bool, black);
        QFETCH(QColor, background);
        QFETCH(bool, textShows);

        ProjectionView view;
        view.resize(480, 180); // wider than 16:9: the bars beside the box are background too
        if (sent)
            view.apply(message(QStringLiteral("Bom dia, Lisboa"), black));
        // grab() renders the widget into a pixmap, so the view never has to be shown.
        const QImage image = view.grab().toImage();
        QCOMPARE(view.cursor().shape(), Qt::BlankCursor);
        // Counts the pixels that differ from the ground. Text must leave at least one, while black
        // and blackout must leave none, so a single stray pixel fails those rows.
        int others = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                others += image.pixelColor(x, y) != background;
        QCOMPARE(others > 0, textShows);
        // When text shows, the count above would also pass on a wrong ground colour; this corner
        // pixel pins the colour down.
        QCOMPARE(image.pixelColor(2, 2), background);
    }

    // The window's own pixels, as the display shows them: where the 16:9 box
    // falls between two pixels, the pixel it covers in part must still be
    // the ground, whatever an earlier picture left there.
    void nothingButThePictureOnTheWindow_data()
    {
        // In each size a 16:9 box fitted inside has a fractional side: 256 high gives 455.1 wide,
        // 768 high gives 1365.3, 1000 wide gives 562.5 high, and 300 high gives 533.3 wide. A size
        // that divides evenly would not exercise the partly covered edge pixel.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("LED wall 5:1, after the grid") << QSize(1280, 256) << QColor(Qt::black);
        QTest::newRow("1366×768, after the grid") << QSize(1366, 768) << QColor(Qt::black);
        QTest::newRow("taller than 16:9, after the grid") << QSize(1000, 700) << QColor(Qt::black);
        QTest::newRow("coloured ground, after the grid") << QSize(1001, 300) << QColor(16, 32, 48);
    }
    void nothingButThePictureOnTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QColor, ground);
        ProjectionWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProjectionMessage m = message(QStringLiteral("Bom dia, Lisboa"), false);
        m.state.look.bg = ground;
        m.state.test = true;
        m.state.grid = 1;
        window.view().apply(m);
        // repaint() paints at once, where update() would only schedule it. The grid must really
        // reach the window before the second picture, or the two changes could merge into one
        // paint with nothing left over to find.
        window.view().repaint();
        // The grid off and a blackout: the ground only, to the last pixel.
        m.state.test = false;
        m.black = true;
        window.view().apply(m);
        window.view().repaint();
        // Reads the pixels from the screen, not through view().grab(): a grab would render into a
        // fresh pixmap and hide whatever the earlier picture left behind.
        const QImage image = window.screen()->grabWindow(window.winId()).toImage();
        QCOMPARE(image.size(), size);
        // Holds at most five positions, enough for a failure message; the scan itself still covers
        // the whole image.
        QList<QPoint> strays;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() != ground.rgb() && strays.size() < 5)
                    strays << QPoint(x, y);
        // QVERIFY2 may build its message even when the check passes, so value(0) is used: on an
        // empty list it gives (0, 0), where at(0) would be out of range.
        QVERIFY2(strays.isEmpty(), qPrintable(QStringLiteral("%1 at (%2, %3) of a %4×%5 box")
                                                   .arg(image.pixelColor(strays.value(0)).name())
                                                   .arg(strays.value(0).x()).arg(strays.value(0).y())
                                                   .arg(window.view().boxRect().width())
                                                   .arg(window.view().boxRect().height())));
    }

    void openOnTheSecondDisplay()
    {
        // Declared before the log that is built on it, so it is destroyed after it.
        MemoryStore store;
        EventLog log(store);
        FullScreenCover cover;
        auto opened = WindowOutput::open(B, &log, cover);
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error()));
        auto output = std::move(opened).value();

        ProjectionWindow *window = ProjectionWindow::find();
        QVERIFY(window);
        QCOMPARE(output->window(), window);
        QCOMPARE(output->name(), QStringLiteral("B"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Ombrel Vadoduzi · Projeção"));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        // Window types share bits instead of being single flags, so the type is masked out and
        // compared as a whole; testFlag() could not tell Tool from a type containing the same
        // bits.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(window->isVisible());
        QVERIFY(window->isFullScreen());
        QCOMPARE(window->screen()->name(), QStringLiteral("B"));
        // Retries while events are processed, as the full-screen geometry may reach the widget
        // only after open() has returned.
        QTRY_COMPARE(window->geometry(), QRect(1920, 0, 1280, 720));
        QCOMPARE(screenLog(log), QStringList{"Projeção aberta em B (1280×720)"});
    }

    void openingFails_data()
    {
        QTest::addColumn<Monitor>("monitor");
        QTest::addColumn<bool>("coverFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("display not connected") << Monitor{"Z", QRect(5000, 0, 800, 600), 1} << false
                                               << "o ecrã Z não está ligado";
        QTest::newRow("the cover refused") << B << true << "nível recusado";
    }
    void openingFails()
    {
        QFETCH(Monitor, monitor);
        QFETCH(bool, coverFails);
        QFETCH(QString, error);
        FullScreenCover fullScreen;
        FailingCover failing;
        // The two covers are different classes, so one branch is cast to the base to give the
        // conditional a common type. The result is a reference to the base, so the overrides still
        // apply.
        ProjectionCover &cover = coverFails ? static_cast<ProjectionCover &>(failing) : fullScreen;
        const auto opened = WindowOutput::open(monitor, nullptr, cover);
        QVERIFY(!opened.ok());
        QCOMPARE(opened.error(), error);
        // Matters most for the refused cover, where the display exists: a failed opening must not
        // leave a window behind.
        QVERIFY(!ProjectionWindow::find());
    }

    void resendsTheLastMessageWhenReady()
    {
        FullScreenCover cover;
        auto output = WindowOutput::open(B, nullptr, cover).value();
        ProjectionView &view = output->window()->view();
        QSignalSpy ready(&view, &ProjectionView::ready);
        // wait() reports only a signal that arrives while it is waiting; the count covers one
        // recorded between the spy's creation and this call.
        QVERIFY(ready.wait(1000) || ready.count() == 1);

        const ProjectionMessage sent = message(QStringLiteral("Segunda cena"), false);
        output->send(sent);
        QCOMPARE(view.box().text(), std::optional(sent.text));

        // A picture the view lost (it was not listening yet) comes back on "ready".
        view.apply(message(QStringLiteral("outra coisa"), true));
        // The other text was applied to the view directly, past the output, so the last message
        // the output sent is still "Segunda cena". "ready" must bring back both its text and its
        // state.
        Q_EMIT view.ready();
        QCOMPARE(view.box().text(), std::optional(sent.text));
        QCOMPARE(view.box().state(), sent.state);
    }

    void closesOnce()
    {
        MemoryStore store;
        EventLog log(store);
        FullScreenCover cover;
        auto output = WindowOutput::open(B, &log, cover).value();
        // A QPointer turns null when its object is destroyed, so it can be tested after close()
        // without dangling. The test runs no event loop in between, so the window must be gone by
        // the time close() returns.
        QPointer<ProjectionWindow> window = output->window();
        output->close();
        output->close();
        QVERIFY(output->isClosed());
        QVERIFY(!window);
        QVERIFY(!ProjectionWindow::find());
        output->send(message(QStringLiteral("tarde demais"), false)); // remembered, shown nowhere
        output.reset();
        // One closing line for two close() calls and the destruction of the output: only the first
        // may log.
        QCOMPARE(screenLog(log), (QStringList{"Projeção aberta em B (1280×720)", "Projeção em B fechada"}));
    }

    void oneProjectionWindowPerDisplay()
    {
        // No output owns this window. The count of 2 further down, with two outputs open, shows
        // that opening them removed it.
        new ProjectionWindow; // left over from an earlier run of the console
        FullScreenCover cover;
        auto first = WindowOutput::open(B, nullptr, cover).value();
        auto second = WindowOutput::open(A, nullptr, cover).value();
        QVERIFY(first->window());
        QVERIFY(second->window());
        int windows = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows += qobject_cast<ProjectionWindow *>(w) != nullptr;
        QCOMPARE(windows, 2);
        // A new window on B replaces B's only.
        auto third = WindowOutput::open(B, nullptr, cover).value();
        // The first output object is still alive here although its window was replaced, so
        // window() must turn null rather than dangle.
        QVERIFY(!first->window());
        QVERIFY(second->window());
        // Both outputs were opened on B, so closing has to act on the output's own window; looking
        // one up by display would take down the third's.
        first.reset(); // closing the replaced output leaves the new window alone
        QCOMPARE(ProjectionWindow::findAll().size(), 2);
        QVERIFY(ProjectionWindow::findAll().contains(third->window()));
    }

    void coverNeedsAWindow()
    {
        FullScreenCover cover;
        // The returned text is the error and nullopt means success, which is why the check after
        // opening is negated.
        QCOMPARE(coverProjection(cover), std::optional<QString>(QStringLiteral("não há janela de projeção")));
        auto output = WindowOutput::open(B, nullptr, cover).value();
        QVERIFY(!coverProjection(cover));
    }

    void viewFailuresReachTheLog()
    {
        MemoryStore store;
        EventLog log(store);
        FullScreenCover cover;
        auto output = WindowOutput::open(B, &log, cover).value();
        // Emits the view's signal by hand to follow its three arguments into the log: the level
        // word becomes LogLevel::Warn, then come the message and the detail. Channel and source
        // are added on the way.
        Q_EMIT output->window()->view().logged(QStringLiteral("warn"), QStringLiteral("Erro de programa: falhou"),
                                               QStringLiteral("pilha"));
        const auto &e = log.entries().back();
        QCOMPARE(e.m, QStringLiteral("Erro de programa: falhou"));
        QCOMPARE(e.k, LogLevel::Warn);
        QCOMPARE(e.c, LogChannel::Screen);
        QCOMPARE(e.src, QStringLiteral("Projeção"));
        QCOMPARE(e.d, QStringLiteral("pilha"));
    }

    void watcherRestsOutsideAPresentation_data()
    {
        QTest::addColumn<bool>("presenting");
        QTest::addColumn<bool>("startingUp");
        QTest::addColumn<bool>("listsAgain"); // the displays, on the next check
        QTest::newRow("presenting: carries on") << true << false << false;
        QTest::newRow("a presentation being started: skipped") << true << true << false;
        QTest::newRow("no presentation: forgets") << false << false << true;
    }
    void watcherRestsOutsideAPresentation()
    {
        QFETCH(bool, presenting);
        QFETCH(bool, startingUp);
        QFETCH(bool, listsAgain);
        bool isPresenting = true;
        bool isStarting = false;
        QStringList logged;
        ScreenWatcher::Hooks hooks;
        // The hooks capture these flags by reference, so the test can change the situation between
        // ticks without building a new watcher.
        hooks.presenting = [&isPresenting] { return isPresenting; };
        hooks.startingUp = [&isStarting] { return isStarting; };
        hooks.outputMonitors = [] { return std::vector<Monitor>(); };
        hooks.closeOutput = [](const Monitor &) {};
        hooks.openOutput = [](const Monitor &) { return false; };
        hooks.rebuildMenu = [] {};
        hooks.status = [](const QString &) {};
        hooks.log = [&logged](LogLevel, const QString &m, const QString &) { logged << m; };
        ScreenWatcher watcher(nullptr, hooks);
        watcher.tick();
        QCOMPARE(logged, QStringList{"Ecrãs ligados: A (1920×1080), B (1280×720)"});

        isPresenting = presenting;
        isStarting = startingUp;
        watcher.tick();
        // The signature is the watcher's memory of the displays last seen. It is cleared only when
        // no presentation runs; a presentation being started leaves it alone.
        QCOMPARE(watcher.state().signature().isEmpty(), !presenting);
        isPresenting = true;
        isStarting = false;
        watcher.tick();
        // Back in a normal presentation, a watcher that forgot finds the displays new and lists
        // them a second time. One that kept its signature sees no change and stays at one entry.
        QCOMPARE(logged.size(), listsAgain ? 2 : 1);
    }

    // Last: it changes the displays.
    void watcherFollowsAnUnpluggedDisplay()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 100, 800, 600);
        mainWindow.show();
        std::unique_ptr<WindowOutput> output;
        QStringList statuses;
        FullScreenCover cover;
        ScreenWatcher::Hooks hooks;
        hooks.presenting = [] { return true; };
        hooks.startingUp = [] { return false; };
        // Reports what is really open: once closeOutput resets the pointer, the watcher sees no
        // output on its next question.
        hooks.outputMonitors = [&output] {
            return output ? std::vector<Monitor>{output->monitor()} : std::vector<Monitor>();
        };
        hooks.closeOutput = [&](const Monitor &) { output.reset(); };
        hooks.openOutput = [&](const Monitor &target) {
            if (auto opened = WindowOutput::open(target, nullptr, cover); opened.ok())
                output = std::move(opened).value();
            return bool(output);
        };
        hooks.rebuildMenu = [] {};
        hooks.status = [&statuses](const QString &text) { statuses << text; };
        hooks.log = [](LogLevel, const QString &, const QString &) {};
        ScreenWatcher watcher(&mainWindow, hooks);

        output = WindowOutput::open(B, nullptr, cover).value();
        // The first tick records the two displays as the starting point; with nothing unplugged,
        // the output must survive it.
        watcher.tick();
        QVERIFY(output);

        QVERIFY(screens::setScreens(screens::config({screens::screen("A", 0, 1920, 1080)})));
        // Qt has to notice the removal before the tick, or the watcher would still be shown both
        // displays.
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        watcher.tick();
        QVERIFY(!output);
        QVERIFY(!ProjectionWindow::find());
        QCOMPARE(watcher.state().lost().front().display.name, QStringLiteral("B"));

        QVERIFY(screens::setScreens(screens::twoScreens()));
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        watcher.tick();
        // The first tick after the return only notices the display; the projection reopens on the
        // second. Both ticks are needed, and an output that opened on the first would fail here.
        QVERIFY(!output);
        watcher.tick();
        QVERIFY(output);
        QCOMPARE(ProjectionWindow::find()->screen()->name(), QStringLiteral("B"));
        QCOMPARE(statuses.last(), QStringLiteral("O ecrã B voltou: a projeção está outra vez lá"));
    }
};

int main(int argc, char **argv)
{
    // Must come before the QApplication, whose constructor loads the platform plugin and its
    // screens. QTEST_MAIN would leave no place for this call, hence the handwritten main().
    screens::useOffscreenScreens(screens::twoScreens());
    QApplication app(argc, argv);
    ProjectionWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projection_window.moc"
