#pragma once
// Where the projection goes during a presentation: a projection window on
// every display the operator switched on (all but the console's at first),
// each with its own profile, remembered per set of displays; the "Projetar
// em" submenu, "Repor a projeção", "Trocar os ecrãs", and the watcher that
// closes one display's window when it goes and opens it again when it comes
// back.
#include "presentation/show/ProjectionOutput.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/OutputChoices.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace ombrel::editor {
class ActionTable;
}

namespace ombrel::presentation {
class ScreenWatcher;
class StageMonitor;
}

namespace ombrel::app {

class Presenting;
struct Services;

class ProjectionScreens : public QObject {
    Q_OBJECT
public:
    ProjectionScreens(Services &services, Presenting &presenting, editor::ActionTable &actions, QWidget &window);
    ~ProjectionScreens() override;

    void defineActions();
    // The submenu the menu bar made for "Projetar em".
    void setTargetsMenu(QMenu *menu);
    // Rebuilds the submenu and the enabling of the swap and reset items.
    void rebuildMenu();

    // The outputs at the start of a presentation, as chosen for these displays.
    std::vector<std::unique_ptr<presentation::ProjectionOutput>> openAtStart();
    // Replaces every output by one on `monitor` (none: the picture stays in this window).
    void switchOutput(const std::optional<presentation::Monitor> &monitor, bool atStart = false);
    // The first output's display.
    std::optional<presentation::Monitor> outputMonitor() const;
    std::vector<presentation::Monitor> outputMonitors() const;

    // The operator's choices: a display on or off (none: every one off), the profile of one.
    void choose(const std::optional<presentation::Monitor> &target);
    void chooseProfile(const presentation::Monitor &output, const QString &profile);
    // The language that output shows, or two stacked; remembered with the display.
    void chooseLanguages(const presentation::Monitor &output, const presentation::OutputLanguages &langs);
    // Opens the configuration panel on that output's profile: it becomes the
    // active profile, which the panel edits and that output follows live;
    // outputs that showed the active profile keep the one they showed.
    void configureOn(const presentation::Monitor &output);
    const std::vector<presentation::OutputChoice> &choices() const { return m_choices; }

    // The stage monitor: "" off, "window" in a window of its own, else the
    // key of the display it covers. Remembered for the next show.
    void placeStageMonitor(const QString &place);
    QString stagePlace() const;
    // The stage monitor's language, or two stacked; remembered.
    void chooseStageLanguages(const presentation::OutputLanguages &langs);
    presentation::OutputLanguages stageLanguages() const;
    presentation::StageMonitor *stageMonitor() const { return m_stage.get(); }

private:
    void resetProjection();
    void swapScreens();
    std::unique_ptr<presentation::ProjectionOutput> open(const presentation::Monitor &monitor, bool atStart);
    bool openOutput(const presentation::Monitor &monitor);
    void closeOutput(const presentation::Monitor &monitor);
    presentation::ProjectionOutput *outputOn(const presentation::Monitor &monitor) const;
    // The choices for the displays as they are now.
    void readChoices();
    void remember();
    presentation::OutputChoice *choiceFor(const presentation::Monitor &monitor);
    // Reads the choices, changes the one for this output and keeps it; false
    // when not presenting or the output has no choice.
    bool changeChoice(const presentation::Monitor &output,
                      const std::function<void(presentation::OutputChoice &)> &change);
    std::optional<presentation::OutputLook> lookFor(const QString &profile) const;
    // Stored profiles changed: each output's look follows its profile.
    void refreshLooks();
    QString outputsText() const;
    void openStage();
    void closeStage();
    void fillStageMenu(QMenu &menu);

    Services &m_services;
    Presenting &m_presenting;
    editor::ActionTable &m_actions;
    QWidget &m_window;
    QPointer<QMenu> m_menu;
    presentation::ScreenWatcher *m_watcher = nullptr;
    QString m_signature;
    std::vector<presentation::OutputChoice> m_choices;
    std::unique_ptr<presentation::StageMonitor> m_stage;
};

} // namespace ombrel::app
