#pragma once
// The "Projetar em" submenu: one item per connected monitor, each switching a
// projection output there on or off, "Esta janela (sem 2.º ecrã)", and the
// profile of each output; rebuilt whenever the displays or the projection
// change.
#include "presentation/show/OutputLanguages.h"
#include "presentation/window/Monitor.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace ombrel::presentation {

struct TargetsInput {
    bool presenting = false;
    std::vector<Monitor> monitors;        // in the system's order
    std::optional<Monitor> mainMonitor;   // holding the main window
    std::vector<Monitor> outputMonitors;  // the projection outputs' displays
    // The profile of each output, beside outputMonitors (empty: the active
    // one), and the stored profiles to choose from.
    std::vector<QString> outputProfiles;
    QStringList profiles;
    QString activeProfile;
    // The language(s) of each output, beside outputMonitors, and the
    // script's languages (own first) to choose from.
    std::vector<OutputLanguages> outputLanguages;
    QStringList languages;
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
bool projectsOn(const TargetsInput &input, const Monitor &monitor);
// "Trocar os ecrãs" needs an output to swap with.
bool canSwapScreens(const TargetsInput &input);
// "Repor a projeção" needs an output or some display besides the main window's.
bool canResetProjection(const TargetsInput &input);

// Empties the menu and fills it with the items; choosing one calls `choose`
// with its target (none: this window). Outside a presentation nothing is
// chosen. With `chooseProfile`, each output gets a submenu "Perfil em {name}"
// of the stored profiles (an empty name: the active one), ending with
// "Configurar esta projeção" when `configure` is given. With
// `chooseLanguages` and a script of several languages, each output gets a
// submenu "Língua em {name}": each language alone, and each pair stacked.
void fillTargetsMenu(QMenu &menu, const TargetsInput &input,
                     std::function<void(const std::optional<Monitor> &target)> choose,
                     std::function<void(const Monitor &output, const QString &profile)> chooseProfile = {},
                     std::function<void(const Monitor &output)> configure = {},
                     std::function<void(const Monitor &output, const OutputLanguages &langs)> chooseLanguages = {});

} // namespace ombrel::presentation
