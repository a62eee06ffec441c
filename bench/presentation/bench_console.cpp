// The presentation console at work: Enter pressed to the projection window's
// paint finished (1920×1080, shadow on) over 1000 cues, and the start of a
// presentation of 2000 surtitles (steps, fit verdicts, list). Prints the
// workload, medians and the worst case.
#include "presentation/CarriedFonts.h"
#include "presentation/Profile.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/WindowOutput.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::unique_ptr<ConsoleModel> model(const script::Blocks &blocks)
{
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ensureCarriedFonts();
    const Json profile = defaultProfile();
    ProjectionState state;
    state.area = areaFrom(profile["area"]);
    state.look.shadow = 1;
    const SurtitleLetter letter = letterFrom(profile["font"], profile["weight"]);

    script::Blocks blocks = script::parse(scriptOf(2000));
    script::computeSeq(blocks, false);

    // Start: steps, fit verdicts against a cold measuring cache, the list.
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    QElapsedTimer start;
    start.start();
    auto show = std::make_shared<ShowModel>(model(blocks), ShowModel::Picture{QStringLiteral("Predefinição"), state, letter});
    auto *console = new ConsoleView(show, {QStringLiteral("La Traviata"), false}, &window);
    console->setGeometry(window.rect());
    console->show();
    console->draw();
    console->repaint();
    const double startMs = start.nsecsElapsed() / 1e6;
    std::printf("workload: 2000 surtitles, %d steps; projection window 1920x1080 on the first display, soft shadow\n",
                console->model().count());
    std::printf("start of the presentation (steps, fit verdicts, list, first draw): %.1f ms\n", startMs);

    const std::vector<Monitor> all = monitors();
    auto opened = WindowOutput::open(all.front(), nullptr);
    if (!opened) {
        std::printf("no projection window: %s\n", qPrintable(opened.error()));
        return 1;
    }
    std::unique_ptr<WindowOutput> output = std::move(opened).value();
    output->window()->resize(1920, 1080);
    show->addOutput(output.get());
    QCoreApplication::processEvents();

    std::vector<double> cues, keys, paints;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer t;
        t.start();
        console->handleKey(&enter);
        const double key = t.nsecsElapsed() / 1e6;
        ProjectionView &view = output->window()->view();
        view.repaint(view.changedRegion());
        cues.push_back(t.nsecsElapsed() / 1e6);
        keys.push_back(key);
        paints.push_back(cues.back() - key);
        if (i % 50 == 49)
            QCoreApplication::processEvents();
    }
    const double worst = *std::max_element(cues.begin(), cues.end());
    const long over = std::count_if(cues.begin(), cues.end(), [](double ms) { return ms > 16.0; });
    std::printf("Enter to the projection painted (what changed): median %.2f ms, worst %.2f ms, %ld of 1000 over 16 ms\n", median(cues),
                worst, over);
    std::vector<double> again;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        output->window()->view().repaint();
        again.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("  the same picture painted again: median %.2f ms (200)\n", median(again));
    std::printf("  of which the console's handling %.2f ms and the projection's paint %.2f ms (medians)\n", median(keys),
                median(paints));
    output->close();
    return 0;
}
