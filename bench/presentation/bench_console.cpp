// The presentation console at work: Enter pressed to the projection window's
// paint finished (1920×1080, shadow on) over 1000 cues, then the same with
// two projection windows (each its own profile, both with shadow) and the
// stage monitor, all 1920×1080 on displays of their own; and the start of a
// presentation of 2000 surtitles (steps, fit verdicts, list). Prints the
// workload, medians and the worst case.
#include "presentation/CarriedFonts.h"
#include "presentation/Profile.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/stage/StageMonitor.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/WindowOutput.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

// Times the console by calling its key handler directly and repainting synchronously, so a sample
// holds the work of one thread and no wait for the event loop. The generated text is parsed and
// numbered, turned into steps, and handed to one ShowModel that serves the console and the outputs
// added to it. Both runs go through the same measuring loop and differ just in the paint callback
// they pass. Order matters in main: the display configuration comes before QApplication, and an
// output joins the show before the run that measures it.
QString scriptOf(int surtitles)
{
    QString s = QStringLiteral("#= Título: La Traviata\n\n");
    for (int i = 0; i < surtitles; ++i) {
        if (i % 10 == 3)
            s += QStringLiteral("[TIRA]\n\n");
        else
            s += QStringLiteral("- Violetta, *minha* querida, %1\n- Não sei se vou **esta noite**.\n# nota %1\n\n").arg(i);
    }
    return s;
}

// Three 1920×1080 displays side by side: the console's and two more.
void useThreeDisplays()
{
    // Static, because QTemporaryFile deletes its file when destroyed and the platform plugin reads
    // it later, from the QApplication constructor.
    static QTemporaryFile file;
    file.open();
    QByteArray screens = "{\"screens\":[";
    // Displays A, B and C start at x = 0, 1920 and 3840, so they touch without overlapping; the
    // comma goes before each entry but the first, which keeps the JSON valid.
    for (int i = 0; i < 3; ++i)
        screens += QByteArray(i ? "," : "") + "{\"name\":\"" + char('A' + i) + "\",\"x\":" + QByteArray::number(i * 1920)
                   + ",\"y\":0,\"width\":1920,\"height\":1080,\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}";
    screens += "]}";
    file.write(screens);
    // Pushes the buffered bytes to disk: the plugin opens the file by its name and would otherwise
    // find it empty or cut short.
    file.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
}

// Times in milliseconds; `over` counts the samples strictly above 16 ms.
struct Figures {
    double median = 0, worst = 0;
    long over = 0;
};

// Enter to every surface painted, `cues` times, `pauseMs` apart.
constexpr int pauseMs = 12;
// Each sample is the key handling plus whatever `paint` does, and it is stored before the pause,
// so layout done in the pause is not counted. `count` must be at least 1, as the median and the
// worst are read from the sorted samples.
Figures cues(ConsoleView &console, const std::function<void()> &paint, int count)
{
    std::vector<double> ms;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        console.handleKey(&enter);
        paint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // The operator's pause before the next cue, in which the windows lay
        // out what comes next; an operator's is seconds, this one a few ms.
        QElapsedTimer pause;
        pause.start();
        // Spins until 12 ms have gone by, giving the event loop slices of up to 2 ms; over 1000
        // cues the pauses alone add at least 12 s to a run.
        while (pause.elapsed() < pauseMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    Figures f;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // With an even count this takes the upper of the two middle values: for 1000 samples, index
    // 500, the 501st smallest.
    f.median = sorted[sorted.size() / 2];
    f.worst = sorted.back();
    f.over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.0; });
    return f;
}

// Takes its own copy, so sorting leaves the caller's samples in the order they were measured. The
// vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Expects blocks that computeSeq has already numbered. It is called after the start clock is
// running, so building the steps is part of the start figure.
std::unique_ptr<ConsoleModel> model(const script::Blocks &blocks)
{
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen from outside is kept; its displays then decide whether the second run can
    // take place. The variable has to be set before QApplication, which loads the platform plugin
    // as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        useThreeDisplays();
    QApplication app(argc, argv);
    ensureCarriedFonts();
    const Json profile = defaultProfile();
    ProjectionState state;
    state.area = areaFrom(profile["area"]);
    state.look.shadow = 1;
    const SurtitleLetter letter = letterFrom(profile["font"], profile["weight"]);

    // Parsing and numbering stay ahead of the start clock, so the printed start time leaves them
    // out.
    script::Blocks blocks = script::parse(scriptOf(2000));
    script::computeSeq(blocks, false);

    // Start: steps, fit verdicts against a cold measuring cache, the list.
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    QElapsedTimer start;
    start.start();
    auto show = std::make_shared<ShowModel>(model(blocks), ShowModel::Picture{QStringLiteral("Predefinição"), state, letter});
    // Owned by `window` as its child, which deletes it; no delete is needed here.
    auto *console = new ConsoleView(show, {QStringLiteral("La Traviata"), false}, &window);
    console->setGeometry(window.rect());
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    console->show();
    console->draw();
    // repaint() paints before it returns, where update() would only queue the work and leave the
    // first picture out of the measured time.
    console->repaint();
    const double startMs = start.nsecsElapsed() / 1e6;
    std::printf("workload: 2000 surtitles, %d steps; projection windows 1920x1080 (soft shadow), 1000 cues each run, "
                "%d ms apart (the next cue is laid out in the pause)\n",
                console->model().count(), pauseMs);
    std::printf("start of the presentation (steps, fit verdicts, list, first draw): %.1f ms\n", startMs);

    const std::vector<Monitor> all = monitors();
    // Takes the second display when there is one, and falls back to the only one otherwise.
    auto opened = WindowOutput::open(all.size() > 1 ? all[1] : all.front(), nullptr);
    if (!opened) {
        std::printf("no projection window: %s\n", qPrintable(opened.error()));
        return 1;
    }
    std::unique_ptr<WindowOutput> output = std::move(opened).value();
    output->window()->resize(1920, 1080);
    show->addOutput(output.get());
    // Lets the pending show and resize events through, so that the first timed cue does not pay
    // for them.
    QCoreApplication::processEvents();

    std::vector<double> keys, paints;
    ProjectionView &single = output->window()->view();
    const Figures one = cues(
        *console,
        [&] {
            QElapsedTimer t;
            // A clock inside the one in cues(): it isolates the projection's paint, and what
            // remains of the cue's time is mostly the console's key handling.
            t.start();
            single.repaint(single.changedRegion());
            paints.push_back(t.nsecsElapsed() / 1e6);
        },
        1000);
    std::printf("one projection output (view %d×%d): Enter to painted (what changed): median %.2f ms, worst %.2f ms, "
                "%ld of 1000 over 16 ms\n",
                single.width(), single.height(), one.median, one.worst, one.over);
    std::vector<double> again;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        // No argument, so the whole view is painted although nothing changed, unlike the cues
        // above, which repaint the changed region.
        single.repaint();
        again.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("  the same picture painted again: median %.2f ms (200); of a cue, the projection's paint %.2f ms (median)\n",
                median(again), median(paints));

    // Two projection outputs, each with a profile of its own, and the stage monitor.
    if (all.size() < 3) {
        // Ends with success, since the figures for one output have already been printed and are
        // valid alone.
        std::printf("fewer than three displays: no run with two outputs and the stage monitor\n");
        output->close();
        return 0;
    }
    auto second = WindowOutput::open(all[2], nullptr);
    if (!second) {
        std::printf("no second projection window: %s\n", qPrintable(second.error()));
        return 1;
    }
    std::unique_ptr<WindowOutput> other = std::move(second).value();
    other->window()->resize(1920, 1080);
    OutputLook wall;
    wall.profile = QStringLiteral("Parede LED");
    wall.area = Area{5, 5, 2, 70, Placement::Top, 1.1};
    wall.look = Look{QColor(0, 0, 0), QColor(255, 214, 0), 1};
    wall.letter = SurtitleLetter{QStringLiteral("source"), 600};
    // Given to this window alone; the first one goes on with the Picture the show was built with,
    // so the two outputs draw the same cue differently.
    other->setOwnLook(wall);
    show->addOutput(other.get());
    StageMonitor stage;
    stage.resize(1920, 1080);
    stage.show();
    show->addOutput(&stage);
    QCoreApplication::processEvents();
    ProjectionView &wallView = other->window()->view();
    std::vector<double> stagePaints, firstPaints, wallPaints;
    const Figures three = cues(
        *console,
        [&] {
            QElapsedTimer t;
            t.start();
            single.repaint(single.changedRegion());
            firstPaints.push_back(t.nsecsElapsed() / 1e6);
            // Restarted for each surface, so the three figures are separate. The surfaces are
            // painted one after another on this thread, which makes the time to all painted
            // include the sum of the three.
            t.restart();
            wallView.repaint(wallView.changedRegion());
            wallPaints.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            stage.repaint();
            stagePaints.push_back(t.nsecsElapsed() / 1e6);
        },
        1000);
    std::printf("two projection outputs and the stage monitor: Enter to all painted: median %.2f ms, worst %.2f ms, "
                "%ld of 1000 over 16 ms\n",
                three.median, three.worst, three.over);
    std::printf("  the views %d×%d, %d×%d and the stage monitor %d×%d; paints (medians): first projection %.2f ms, "
                "the wall's %.2f ms, the stage monitor %.2f ms\n",
                single.width(), single.height(), wallView.width(), wallView.height(), stage.width(), stage.height(),
                median(firstPaints), median(wallPaints), median(stagePaints));
    // The show was given plain addresses, and both the monitor and the second window are destroyed
    // before it when main returns, so they leave it first.
    show->removeOutput(&stage);
    show->removeOutput(other.get());
    other->close();
    output->close();
    return 0;
}
