#pragma once
// The "Projetar em" submenu: one item per connected monitor and "Esta janela
// (sem 2.º ecrã)", rebuilt whenever the displays or the projection change.
#include "presentation/window/Monitor.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace ombrel::presentation {

struct TargetsInput {
    bool presenting = false;
    std::vector<Monitor> monitors;        // in the system's order
    std::optional<Monitor> mainMonitor;   // holding the main window
    std::optional<Monitor> outputMonitor; // the projection's, while an output exists
};

struct TargetItem {
    enum Kind { Display, ThisWindow, OnlyWhilePresenting };
    Kind kind = Display;
    QString label;
    bool checked = false;
    bool enabled = true;
    std::optional<Monitor> target; // the display chosen; none for this window
};

std::vector<TargetItem> targetItems(const TargetsInput &input);
// "Trocar os ecrãs" needs an output to swap with.
bool canSwapScreens(const TargetsInput &input);
// "Repor a projeção" needs an output or some display besides the main window's.
bool canResetProjection(const TargetsInput &input);

// Empties the menu and fills it with the items; choosing one calls `choose`
// with its target (none: this window). Outside a presentation nothing is chosen.
void fillTargetsMenu(QMenu &menu, const TargetsInput &input,
                     std::function<void(const std::optional<Monitor> &target)> choose);

} // namespace ombrel::presentation
