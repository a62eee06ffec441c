// Dragging the surtitle area's right handle on the live preview while
// configuring: each mouse move to the live preview and the projection window
// (1920×1080, test grid and soft shadow on) painted, the working area stored
// in the settings record on disk as the program does. Prints the workload,
// the median and the worst case of 400 moves.
#include "app/AppProfiles.h"
#include "app/ConfigMode.h"
#include "presentation/CarriedFonts.h"
#include "presentation/Profile.h"
#include "presentation/ProfileMigration.h"
#include "presentation/Profiles.h"
#include "presentation/console/BoxPreview.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/Steps.h"
#include "presentation/console/config/AreaHandles.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/WindowOutput.h"
#include "services/SettingsStore.h"
#include "services/StatusMessage.h"
#include "services/ValueStore.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "script/Parser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

// Takes the vector by value, so sorting leaves the caller's readings in the order they were made.
// It must not be empty. With an even count the upper of the two middle values is returned: 1, 2,
// 3, 4 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A move carries no button of its own, only those held in `buttons`; a press or release names the
// left one. sendEvent returns after the target has handled the event, which lets the caller time
// the handling.
void send(QWidget *target, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is only the default: a platform set in the environment is kept, so the drag can
    // also be measured on a real screen. It must be settled before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ensureCarriedFonts();
    // Declared before the store that writes into it, so it is destroyed, and its directory
    // removed, after the store is gone.
    QTemporaryDir data;
    app::SettingsStore store(data.path());
    app::SettingsStoreValues values(store);
    registerProfileMigration();
    app::Settings settings(values);
    app::StatusMessage status;
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    app::Dialogs dialogs(window);
    Profiles *profiles = app::startProfiles(settings, status, dialogs, &window);
    // The profile is stored and then loaded under the same name that the show's picture is given
    // below.
    profiles->storeProfile(QStringLiteral("Sala"), defaultProfile());
    profiles->loadProfile(QStringLiteral("Sala"));

    const script::Blocks blocks = script::parse(QStringLiteral("Um\n\nDois\n"));
    auto show = std::make_shared<ShowModel>(std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon,
                                                                           ConsoleModel::Numbers::Seq),
                                            ShowModel::Picture{QStringLiteral("Sala"), profiles->projectionState(),
                                                               profiles->letter()});
    auto *console = new ConsoleView(show, {QStringLiteral("Sala"), false}, &window);
    // The window has no layout, so the console must be sized to fill it by hand.
    console->setGeometry(window.rect());
    console->show();
    const std::vector<Monitor> all = monitors();
    auto opened = WindowOutput::open(all.front(), nullptr);
    if (!opened) {
        std::printf("no projection window: %s\n", qPrintable(opened.error()));
        return 1;
    }
    std::unique_ptr<WindowOutput> output = std::move(opened).value();
    // Resized after opening, so that the painted area does not depend on the size of the monitor
    // found.
    output->window()->resize(1920, 1080);
    show->addOutput(output.get());
    // Sender and receiver live in one thread, so the lambda runs inside the call that emits the
    // signal. Its cost therefore counts in whichever timed step causes the change.
    QObject::connect(profiles, &Profiles::projectionStateChanged, console,
                     [&] { console->setProjection(profiles->projectionState(), profiles->letter()); });

    app::ConfigMode::Hooks hooks;
    // Filled in before ConfigMode is constructed with the hooks. It changes only the "test" entry;
    // the workload line later prints the grid from the state itself, so it shows whether the grid
    // really came on.
    hooks.setGrid = [&](bool on) { profiles->updateProjectionState(Json{{"test", on}}); };
    app::ConfigMode mode(*console, *profiles, nullptr, true, hooks);
    mode.open();
    QCoreApplication::processEvents();
    const ProjectionState &state = profiles->projectionState();
    AreaHandles &handles = mode.handles();
    std::printf("workload: 400 moves of the right handle; live preview %dx%d, projection window 1920x1080; "
                "grid %s, shadow %d; settings record on disk\n",
                console->livePreview().width(), console->livePreview().height(), state.test ? "on" : "off",
                state.look.shadow);

    const QRectF area = handles.areaRect();
    // right() of a QRectF is the edge itself, so one pixel less puts the press just inside the
    // area, halfway down its right side.
    const QPointF from(area.right() - 1, area.center().y());
    send(&handles, QEvent::MouseButtonPress, from, Qt::LeftButton);
    std::vector<double> moves, handling, previews, projections;
    ProjectionView &view = output->window()->view();
    // `step` climbs from 0 to 49, then falls from 50 to 1. The offset to the left is 4 pixels at i
    // = 0, 200 at i = 49, 204 at i = 50 and 8 at i = 99, then 4 again. Each move thus differs from
    // the last by 4 pixels, and none repeats a position.
    for (int i = 0; i < 400; ++i) {
        // Back and forth over a third of the preview, a few pixels a move.
        const int step = i % 100 < 50 ? i % 50 : 50 - i % 50;
        const QPointF at(from.x() - step * 4 - 4, from.y());
        QElapsedTimer t;
        t.start();
        send(&handles, QEvent::MouseMove, at, Qt::LeftButton);
        // One timer runs through the whole move and is read three times. Readings of 2, 7 and 10
        // ms become 2 for the handling, 5 for the preview and 3 for the projection.
        const double handled = t.nsecsElapsed() / 1e6;
        // The handles lie over the preview: its repaint draws them too.
        console->livePreview().repaint();
        const double previewed = t.nsecsElapsed() / 1e6;
        // repaint() paints before it returns, where update() would only queue the work and leave
        // it out of the time. The projection is asked only for the region it reports as changed.
        view.repaint(view.changedRegion());
        moves.push_back(t.nsecsElapsed() / 1e6);
        handling.push_back(handled);
        previews.push_back(previewed - handled);
        projections.push_back(moves.back() - previewed);
        // Queued events are let through every 50 moves, after the readings are stored, so they do
        // not add to any move's time.
        if (i % 50 == 49)
            QCoreApplication::processEvents();
    }
    // No button is held any more once the left one is released, hence NoButton in `buttons`.
    send(&handles, QEvent::MouseButtonRelease, from, Qt::NoButton);
    const double worst = *std::max_element(moves.begin(), moves.end());
    // Strictly over: a move of exactly 16.0 ms is not counted.
    const long over = std::count_if(moves.begin(), moves.end(), [](double ms) { return ms > 16.0; });
    std::printf("mouse move to both pictures painted: median %.2f ms, worst %.2f ms, %ld of 400 over 16 ms\n",
                median(moves), worst, over);
    std::printf("  of which the move's handling %.2f ms, the live preview's paint %.2f ms, the projection's paint "
                "%.2f ms (medians)\n",
                median(handling), median(previews), median(projections));
    // Read back from the profiles, not from the handles, so the line shows what the drag left in
    // the projection state.
    std::printf("area after the drag: r = %.1f\n", profiles->projectionState().area.r);
    output->close();
    return 0;
}
