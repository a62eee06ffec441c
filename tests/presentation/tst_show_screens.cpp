// One show on three offscreen displays: the console's (A) and two projection
// displays (B, C), each projection window exactly over its display with its
// own profile and drawn as the projection box draws that profile; the stage
// monitor on a display of its own; one display unplugged closes only its
// window, which opens again with the picture on air when the display returns.
#include "presentation/CarriedFonts.h"
#include "presentation/ProjectionBox.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"
#include "presentation/stage/StageMonitor.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/OutputChoices.h"
#include "presentation/window/ProjectionCover.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/ScreenWatcher.h"
#include "presentation/window/WindowOutput.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include "ScreensFixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::presentation;
using ombrel::app::LogLevel;

namespace {

// The displays stand side by side from left to right: A covers x 0 to 1919, B starts at 1920 and
// is 1280 wide, so C starts at 3200. The geometry checks in the tests repeat these numbers and
// must change with them. It also serves to plug C back in after it was taken away.
QJsonObject threeScreens()
{
    return screens::config({screens::screen("A", 0, 1920, 1080), screens::screen("B", 1920, 1280, 720),
                            screens::screen("C", 3200, 1024, 768)});
}

// Each call builds a fresh model, handed over to the ShowModel that takes it. The three surtitles
// are numbered 5, 10 and 15, and the "#" line becomes a note on "Dois", the surtitle before it.
// Numbers are computed before the steps are built from the blocks, and the expected texts of the
// stage monitor rest on them.
std::unique_ptr<ConsoleModel> rules()
{
    script::Blocks blocks = script::parse(QStringLiteral("Um **dia**\n\nDois\n# entra o coro\n\nTrês\n"));
    script::computeSeq(blocks, false);
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

// The displays are asked for afresh on every call, so the answer follows a display being plugged
// or unplugged. An unknown name gives a default Monitor and no failure here; it would only show
// later, in what the caller does with it.
Monitor monitorNamed(const QString &name)
{
    for (const Monitor &m : monitors())
        if (m.name == name)
            return m;
    return {};
}

// Two profiles far apart: the LED wall's surtitles high up in yellow, the
// side screen's low and small in white on blue.
OutputLook wall()
{
    OutputLook o;
    o.profile = QStringLiteral("Parede LED");
    o.area = Area{5, 5, 2, 70, Placement::Top, 1.1};
    o.look = Look{QColor(0, 0, 0), QColor(255, 214, 0), 2};
    o.letter = SurtitleLetter{QStringLiteral("source"), 600};
    return o;
}

// Area, colours, shadow and letter all differ from wall(), so a window drawn with the other
// profile cannot pass for its own.
OutputLook side()
{
    OutputLook o;
    o.profile = QStringLiteral("Lateral");
    o.area = Area{10, 10, 60, 4, Placement::Bottom, 0.7};
    o.look = Look{QColor(10, 20, 60), QColor(255, 255, 255), 0};
    o.letter = SurtitleLetter{QStringLiteral("arial"), 400};
    return o;
}

// The picture the projection box draws for `message` at `size`, as the view
// lays it out: the largest 16:9 box, centred, the rest the background.
QImage drawnByTheBox(const ProjectionMessage &message, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The fill covers the whole image because the box paints only its 16:9 rectangle. On C, 1024 x
    // 768, that rectangle is 1024 x 576, which leaves 96 pixels of plain background above and
    // below; on B, 1280 x 720, it is the whole image.
    image.fill(message.state.look.bg);
    ProjectionBox box;
    box.setLetter(message.letter);
    box.setState(message.state);
    // During a blackout the box gets no text at all, not an empty block.
    box.setText(message.black ? std::nullopt : std::optional<TextBlock>(message.text));
    const QRectF rect = fitBox(QRectF(QPointF(0, 0), QSizeF(size)));
    // Overflow depends on the rectangle, so it is worked out for this one before the box paints.
    box.markOverflow(rect);
    QPainter painter(&image);
    box.paint(painter, rect);
    return image;
}

// The share of pixels that differ by more than a little.
double differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    // Both are brought to one format of 32 bits a pixel, so the scan lines below can be read as
    // QRgb whatever the grab returned.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        // The three channel differences are summed first and the comparison then adds 0 or 1. A
        // pixel off by 8 in each channel sums to 24 and is let through; off by 9 it sums to 27 and
        // counts.
        for (int col = 0; col < x.width(); ++col)
            off += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                       + std::abs(qBlue(p[col]) - qBlue(q[col]))
                   > 24;
    }
    // The count is made a double before dividing, or the share would be cut to 0. On B, with
    // 921600 pixels, a limit of 0.001 lets at most 921 pixels differ.
    return double(off) / (qint64(x.width()) * x.height());
}

// The view is rendered straight into an image, so neither a window frame nor anything lying over
// the window enters the comparison.
QImage grabbed(WindowOutput &output)
{
    ProjectionView &view = output.window()->view();
    return view.grab().toImage();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, in one process and with one
// QApplication. The displays and any projection window still open are therefore shared from one
// test to the next.
class ShowScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ensureCarriedFonts(); }
    // Runs after every test, also one that a failed check left half way, so that a window left
    // open does not enter the next test's count from findAll().
    void cleanup() { ProjectionWindow::destroyLeftover(); }

    void twoProjectionWindowsEachWithItsProfile()
    {
        // The cover is handed to both outputs, so it is declared first and destroyed after them.
        FullScreenCover cover;
        ShowModel show(rules(), {QStringLiteral("Sala"), {}, {}});
        auto onB = WindowOutput::open(monitorNamed("B"), nullptr, cover).value();
        auto onC = WindowOutput::open(monitorNamed("C"), nullptr, cover).value();
        // Both outputs have their look and have joined the show before the first publish, so Start
        // already finds them with their own profiles.
        onB->setOwnLook(wall());
        onC->setOwnLook(side());
        show.addOutput(onB.get());
        show.addOutput(onC.get());
        show.publish(ShowChange::Start);
        show.go();
        // Window events still queued are handled before geometry, screen and pixels are read.
        QCoreApplication::processEvents();

        // Each exactly over its display.
        QCOMPARE(onB->window()->geometry(), QRect(1920, 0, 1280, 720));
        QCOMPARE(onC->window()->geometry(), QRect(3200, 0, 1024, 768));
        QCOMPARE(onB->window()->screen()->name(), QStringLiteral("B"));
        QCOMPARE(onC->window()->screen()->name(), QStringLiteral("C"));

        // Each as the box draws its own profile, and not as the other's.
        const QImage b = grabbed(*onB), c = grabbed(*onC);
        // The expected messages are made from the show's own state, with the look given here and
        // not read back from the output. An output that mixed up its look would thus differ from
        // them.
        const ProjectionMessage forB = projectionMessage(show.state(), wall());
        const ProjectionMessage forC = projectionMessage(show.state(), side());
        QVERIFY2(differing(b, drawnByTheBox(forB, b.size())) < 0.001, "B is not the wall's picture");
        QVERIFY2(differing(c, drawnByTheBox(forC, c.size())) < 0.001, "C is not the side screen's picture");
        // The counter-check: the same comparison must tell the two profiles apart, by a share ten
        // times the limit allowed above. Without it, a comparison blind to text would pass.
        QVERIFY(differing(b, drawnByTheBox(forC, b.size())) > 0.01);
        QCOMPARE(onB->window()->view().box().state().area, wall().area);

        // Test mode's grid and contours reach both.
        ProjectionState checks = show.picture().projection;
        // Only these two flags change; the rest is copied from the picture already shown, so a
        // difference from the earlier grab comes from them.
        checks.test = true;
        checks.debug = true;
        show.setPicture({QStringLiteral("Sala"), checks, {}});
        QVERIFY(onB->window()->view().box().state().test);
        QVERIFY(onC->window()->view().box().state().debug);
        const QImage withGrid = grabbed(*onC);
        QVERIFY(differing(withGrid, drawnByTheBox(projectionMessage(show.state(), side()), withGrid.size())) < 0.001);
        // The previous check alone would also hold if neither the window nor the reference drew a
        // grid. This one compares with the grab made before test mode was on.
        QVERIFY(differing(withGrid, c) > 0.001);
        // The show was given plain pointers, and both outputs, declared after it, are destroyed
        // before it; they leave it while still alive.
        show.removeOutput(onB.get());
        show.removeOutput(onC.get());
    }

    void stageMonitorOnADisplayOfItsOwn()
    {
        // One variable is the clock of both the monitor and the show. The lambdas capture it by
        // reference, so adding milliseconds to it moves both at once and no test has to wait.
        qint64 now = QDateTime(QDate(2026, 12, 31), QTime(21, 4, 9)).toMSecsSinceEpoch();
        StageMonitor stage(nullptr, [&now] { return now; });
        ShowModel show(rules(), {}, {}, {{}, [&now] { return now; }});
        show.addOutput(&stage);
        stage.showOn(QGuiApplication::screens().at(2));
        QCOMPARE(stage.geometry(), QRect(3200, 0, 1024, 768));
        show.publish(ShowChange::Start);
        StageMonitor::Shown s = stage.shown();
        // The show has started but nothing is on air yet: no number, and the first surtitle stands
        // as the next one, with its bold marks removed.
        QCOMPARE(s.state, QStringLiteral("BLACKOUT"));
        QCOMPARE(s.number, QStringLiteral("—"));
        QCOMPARE(s.next, QStringLiteral("Próxima: 5 · Um dia"));
        QCOMPARE(s.clock, QStringLiteral("21:04:09"));

        // 62'000 ms is one minute and two seconds, counted from the Start published above, hence
        // 0:01:02 below. The first go() puts 5 on air and the second 10.
        now += 62'000;
        show.go();
        show.go();
        s = stage.shown();
        QCOMPARE(s.state, QStringLiteral("NO AR"));
        QCOMPARE(s.number, QStringLiteral("10"));
        QCOMPARE(s.rows, QStringList{QStringLiteral("Dois")});
        QCOMPARE(s.next, QStringLiteral("Próxima: 15 · Três"));
        QCOMPARE(s.notes, QStringList{QStringLiteral("entra o coro")});
        QCOMPARE(s.sinceStart, QStringLiteral("0:01:02"));

        // The test grid is the audience's picture only.
        ProjectionState checks;
        checks.test = true;
        // The clock stands still between the two grabs, so the pictures can be compared pixel for
        // pixel.
        const QImage before = stage.grab().toImage();
        show.setPicture({{}, checks, {}});
        QCOMPARE(stage.grab().toImage(), before);

        show.blackout();
        s = stage.shown();
        QCOMPARE(s.state, QStringLiteral("BLACKOUT"));
        // A blackout takes away the rows only; the number and the notes still tell the operator
        // which surtitle was last on air.
        QCOMPARE(s.number, QStringLiteral("10"));
        QVERIFY(s.rows.isEmpty());
        QCOMPARE(s.notes, QStringList{QStringLiteral("entra o coro")});
        // One hour more on top of 62 seconds gives 1:01:02, so the blackout did not stop the
        // count. go() moves on to 15, the last surtitle, and nothing follows it.
        now += 3'600'000;
        show.go();
        QCOMPARE(stage.shown().sinceStart, QStringLiteral("1:01:02"));
        QCOMPARE(stage.shown().next, QStringLiteral("Próxima: fim"));
        show.removeOutput(&stage);
    }

    // The stage monitor shows the language chosen for it, or two stacked,
    // and its next surtitle in the first of them.
    void stageMonitorInItsLanguage()
    {
        // Only the first surtitle has an English line. "Dois" has none, which the checks below use
        // to see what the monitor shows for a missing translation.
        script::Blocks blocks = script::parse(QStringLiteral("#= Línguas: pt, en\n\nUm\n#[en] One\n\nDois\n"));
        script::computeSeq(blocks, false);
        auto bilingual = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
        bilingual->setLanguages(script::scriptLanguages(blocks).all);
        StageMonitor stage;
        // An empty second language means a single one is shown, and `second` stays empty.
        stage.setLanguages({QStringLiteral("en"), {}});
        ShowModel show(std::move(bilingual), {});
        show.addOutput(&stage);
        show.publish(ShowChange::Start);
        QCOMPARE(stage.shown().next, QStringLiteral("Próxima: 5 · One"));
        show.go();
        QCOMPARE(stage.shown().rows, QStringList{QStringLiteral("One")});
        QVERIFY(stage.shown().second.isEmpty());
        // The next surtitle has no English, so its text is left empty; the monitor does not fall
        // back on the Portuguese.
        QCOMPARE(stage.shown().next, QStringLiteral("Próxima: 10 · "));
        // The languages change while a surtitle is on air, and the new rows are there without
        // another publish or go().
        stage.setLanguages({QStringLiteral("pt"), QStringLiteral("en")});
        QCOMPARE(stage.shown().rows, QStringList{QStringLiteral("Um")});
        QCOMPARE(stage.shown().second, QStringList{QStringLiteral("One")});
        show.go();
        QCOMPARE(stage.shown().rows, QStringList{QStringLiteral("Dois")});
        QVERIFY(stage.shown().second.isEmpty());
        show.removeOutput(&stage);
    }

    void choicesRememberedPerSetOfDisplays()
    {
        const std::vector<Monitor> all = monitors();
        const Monitor a = monitorNamed("A");
        // Nothing remembered: every display but the console's carries a projection.
        std::vector<OutputChoice> choices = outputChoices(Json(), QStringLiteral("here"), all, a);
        // The console's own display A is left out, and the order is that of the displays; the
        // indexes used below, 0 for B and 1 for C, rest on this.
        QCOMPARE(choices, (std::vector<OutputChoice>{{"B", true, {}}, {"C", true, {}}}));
        choices[0].profile = QStringLiteral("Parede LED");
        choices[1].on = false;
        Json stored = rememberChoices(Json(), QStringLiteral("here"), choices);
        // The second venue is added to the settings returned by the first call, and the next check
        // shows that it did not disturb "here".
        stored = rememberChoices(stored, QStringLiteral("elsewhere"), {{"B", false, {}}});
        QCOMPARE(outputChoices(stored, QStringLiteral("here"), all, a), choices);
        // Another venue's displays keep theirs; the console on B leaves A and C.
        QCOMPARE(outputChoices(stored, QStringLiteral("elsewhere"), all, monitorNamed("B")),
                 (std::vector<OutputChoice>{{"A", true, {}}, {"C", true, {}}}));
        // The oldest venues are forgotten past the limit; the newest stays first.
        Json many = stored;
        for (int i = 0; i < 30; ++i)
            many = rememberChoices(many, QStringLiteral("sala %1").arg(i), {{"B", false, {}}});
        // Two venues were stored and thirty more are added, 32 in all, of which twenty stay: "sala
        // 29" down to "sala 10".
        QCOMPARE(int(many.size()), 20);
        QCOMPARE(QString::fromStdString(many[0]["signature"].get<std::string>()), QStringLiteral("sala 29"));
        // Index 1 is C, stored as off for "here". That it is on again shows that the venue was
        // dropped and the default is back.
        QCOMPARE(outputChoices(many, QStringLiteral("here"), all, a)[1].on, true);
        // A display listed last when it came back is the same set of displays.
        std::vector<Monitor> reordered{all[0], all[2], all[1]};
        // The signature ignores the order of the displays but depends on which one is the
        // console's, as the next check shows.
        QCOMPARE(displaySetSignature(reordered, a), displaySetSignature(all, a));
        QVERIFY(displaySetSignature(all, a) != displaySetSignature(all, monitorNamed("B")));
        // Whatever the settings hold, nothing breaks.
        QCOMPARE(outputChoices(Json{{"x", 1}}, QStringLiteral("here"), all, a).size(), size_t(2));
        // An entry that is no object, and one whose outputs are a number instead of a list, are
        // both passed over: B and C come back with the defaults.
        QCOMPARE(outputChoices(Json::array({1, Json{{"signature", "here"}, {"outputs", 3}}}), QStringLiteral("here"), all, a)
                     .size(),
                 size_t(2));
    }

    // Last: it changes the displays.
    void unpluggingOneDisplayClosesOnlyItsWindow()
    {
        QWidget mainWindow;
        // The window lies on A, the display that stays plugged in during the whole test.
        mainWindow.setGeometry(100, 100, 800, 600);
        mainWindow.show();
        FullScreenCover cover;
        ShowModel show(rules(), {QStringLiteral("Sala"), {}, {}});
        // Declared after the cover and the show, so the outputs are destroyed before both.
        std::vector<std::unique_ptr<WindowOutput>> outputs;
        // Both the test and the watcher open windows through this, so a window opened again gets
        // its profile and its place in the show the same way as the first time. On failure it
        // returns false and the list stays as it was.
        const auto openOn = [&](const Monitor &m) {
            auto opened = WindowOutput::open(m, nullptr, cover);
            if (!opened.ok())
                return false;
            outputs.push_back(std::move(opened).value());
            outputs.back()->setOwnLook(m.name == QLatin1String("B") ? wall() : side());
            show.addOutput(outputs.back().get());
            return true;
        };
        ScreenWatcher::Hooks hooks;
        hooks.presenting = [] { return true; };
        hooks.startingUp = [] { return false; };
        // The list is built anew on every call, so the watcher sees the outputs open at that
        // moment.
        hooks.outputMonitors = [&] {
            std::vector<Monitor> out;
            for (const auto &o : outputs)
                out.push_back(o->monitor());
            return out;
        };
        // The output leaves the show inside the predicate, before erase_if destroys it; the other
        // way round the show would hold a dangling pointer.
        hooks.closeOutput = [&](const Monitor &m) {
            std::erase_if(outputs, [&](const std::unique_ptr<WindowOutput> &o) {
                if (!sameMonitor(o->monitor(), m))
                    return false;
                show.removeOutput(o.get());
                return true;
            });
        };
        hooks.openOutput = openOn;
        hooks.rebuildMenu = [] {};
        hooks.status = [](const QString &) {};
        hooks.log = [](LogLevel, const QString &, const QString &) {};
        ScreenWatcher watcher(&mainWindow, hooks);

        QVERIFY(openOn(monitorNamed("B")));
        QVERIFY(openOn(monitorNamed("C")));
        show.publish(ShowChange::Start);
        show.go();
        watcher.tick();
        QCOMPARE(ProjectionWindow::findAll().size(), 2);
        // B was opened first, so it is at index 0. The pointer is kept to prove later that the
        // very same window lived on, and not a new one in its place.
        ProjectionWindow *onB = outputs[0]->window();

        QVERIFY(screens::setScreens(screens::config({screens::screen("A", 0, 1920, 1080), screens::screen("B", 1920, 1280, 720)})));
        // Waits with the event loop running until Qt has taken in the change; the watcher is then
        // ticked by hand, so the test does not hang on a timer.
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        watcher.tick();
        QCOMPARE(ProjectionWindow::findAll(), QList<ProjectionWindow *>{onB});
        // B goes on with the show, untouched.
        show.go();
        QCOMPARE(onB->view().box().text()->front().front().text, QStringLiteral("Dois"));
        QCOMPARE(onB->geometry(), QRect(1920, 0, 1280, 720));

        QVERIFY(screens::setScreens(threeScreens()));
        QTRY_COMPARE(QGuiApplication::screens().size(), 3);
        watcher.tick();
        // The first tick after the display returns opens nothing yet; the window comes with the
        // second.
        QCOMPARE(ProjectionWindow::findAll().size(), 1);
        watcher.tick();
        QCOMPARE(ProjectionWindow::findAll().size(), 2);
        QCOMPARE(outputs[0]->window(), onB);
        // C is back over its display with its own profile and what is on air now.
        WindowOutput &c = *outputs[1];
        QCOMPARE(c.window()->geometry(), QRect(3200, 0, 1024, 768));
        QCOMPARE(c.window()->view().box().state().area, side().area);
        // "Dois" went on air while C was closed and there was no publish since, so the new output
        // was given the current picture on joining the show.
        QCOMPARE(c.window()->view().box().text()->front().front().text, QStringLiteral("Dois"));
        for (const auto &o : outputs)
            show.removeOutput(o.get());
    }
};

int main(int argc, char **argv)
{
    // The stage monitor test builds a local time and reads it back as text. The zone is fixed
    // before either, so the result does not depend on the machine.
    qputenv("TZ", "UTC");
    // Must come before the QApplication, since the platform and its displays are set up in its
    // constructor. That is why this test has a main of its own instead of QTEST_MAIN.
    screens::useOffscreenScreens(threeScreens());
    QApplication app(argc, argv);
    ShowScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_show_screens.moc"
