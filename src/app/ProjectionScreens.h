#pragma once
// Where the projection goes during a presentation: the projection window on
// another display, the "Projetar em" submenu, "Repor a projeção", "Trocar os
// ecrãs", and the watcher that moves the picture when a display goes or comes
// back.
#include "presentation/window/Monitor.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace ombrel::editor {
class ActionTable;
}

namespace ombrel::presentation {
class ProjectionOutput;
class ScreenWatcher;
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

    // The output at the start of a presentation, on the other display if there is one.
    std::unique_ptr<presentation::ProjectionOutput> openAtStart();
    // Replaces the console's output (none: the picture stays in this window).
    void switchOutput(const std::optional<presentation::Monitor> &monitor, bool atStart = false);
    std::optional<presentation::Monitor> outputMonitor() const;

private:
    void choose(const std::optional<presentation::Monitor> &target);
    void resetProjection();
    void swapScreens();
    std::unique_ptr<presentation::ProjectionOutput> open(const presentation::Monitor &monitor, bool atStart);

    Services &m_services;
    Presenting &m_presenting;
    editor::ActionTable &m_actions;
    QWidget &m_window;
    QPointer<QMenu> m_menu;
    presentation::ScreenWatcher *m_watcher = nullptr;
};

} // namespace ombrel::app
