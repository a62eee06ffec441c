/*
 * Turns a snapshot of displays and outputs into the rows of a target menu, then into live menu
 * actions. The rows are first worked out as plain data, and the filling step gives each one an
 * action and hands the choice back through the caller's callbacks. Nothing here keeps state, so
 * the menu shows the moment the input was taken and has to be filled again after a change. The
 * per-output lists are matched to the output displays by index, and a shorter list falls back to
 * defaults.
 */
#include "presentation/window/ProjectionTargets.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace ombrel::presentation {

// Outside a presentation the result is one disabled row. Otherwise it holds a row per monitor in
// input order, then the row for this window. With displays A (main window) and B (an output), A is
// disabled, B is checked and the last row is unchecked.
std::vector<TargetItem> targetItems(const TargetsInput &input)
{
    if (!input.presenting)
        return {{TargetItem::OnlyWhilePresenting, QStringLiteral("(só durante a apresentação)"), false, false, {}}};
    std::vector<TargetItem> items;
    for (const Monitor &m : input.monitors) {
        const bool holdsMain = sameMonitor(std::optional(m), input.mainMonitor);
        TargetItem item{TargetItem::Display, monitorLabel(m), projectsOn(input, m), !holdsMain, m};
        if (holdsMain)
            item.label += QStringLiteral(" · controlador");
        items.push_back(item);
    }
    // Checked exactly when no output exists, so it mirrors the display rows. The empty target is
    // what tells the callback that no display was chosen.
    items.push_back({TargetItem::ThisWindow, QStringLiteral("Esta janela (sem 2.º ecrã)"),
                     input.outputMonitors.empty(), true, std::nullopt});
    return items;
}

bool projectsOn(const TargetsInput &input, const Monitor &monitor)
{
    return std::any_of(input.outputMonitors.begin(), input.outputMonitors.end(),
                       [&monitor](const Monitor &m) { return sameMonitor(m, monitor); });
}

bool canSwapScreens(const TargetsInput &input)
{
    return input.presenting && !input.outputMonitors.empty();
}

bool canResetProjection(const TargetsInput &input)
{
    if (!input.presenting)
        return false;
    // With no output open, one display other than the main window's is enough. A single display
    // holding the main window gives false.
    return !input.outputMonitors.empty()
           || std::any_of(input.monitors.begin(), input.monitors.end(), [&input](const Monitor &m) {
                  return !sameMonitor(std::optional(m), input.mainMonitor);
              });
}

void fillTargetsMenu(QMenu &menu, const TargetsInput &input,
                     std::function<void(const std::optional<Monitor> &target)> choose,
                     std::function<void(const Monitor &output, const QString &profile)> chooseProfile,
                     std::function<void(const Monitor &output)> configure,
                     std::function<void(const Monitor &output, const OutputLanguages &langs)> chooseLanguages)
{
    menu.clear();
    for (const TargetItem &item : targetItems(input)) {
        if (item.kind == TargetItem::ThisWindow)
            menu.addSeparator();
        QAction *action = menu.addAction(item.label);
        action->setEnabled(item.enabled);
        // The placeholder row stays uncheckable and unconnected, because it has no target to hand
        // on.
        if (item.kind == TargetItem::OnlyWhilePresenting)
            continue;
        action->setCheckable(true);
        action->setChecked(item.checked);
        // The action fires long after this call has returned, so the lambda owns copies of the
        // callback and the target instead of referring to the input.
        QObject::connect(action, &QAction::triggered, &menu,
                         [choose, target = item.target] { choose(target); });
    }
    // The language submenus are built in the loop below too, so they also appear only when a
    // profile callback is given.
    if (!chooseProfile || !input.presenting || input.outputMonitors.empty())
        return;
    menu.addSeparator();
    for (size_t i = 0; i < input.outputMonitors.size(); ++i) {
        const Monitor output = input.outputMonitors[i];
        const QString chosen = i < input.outputProfiles.size() ? input.outputProfiles[i] : QString();
        QMenu *sub = menu.addMenu(QStringLiteral("Perfil em ") + outputName(output));
        // The empty name comes first and stands for following the active profile, whichever that
        // is.
        QStringList names{QString()};
        // The active profile is already covered by the first entry, so it is listed by name only
        // if this output was set to it by name; otherwise no entry would be checked. With profiles
        // A and B and A active, an output set to nothing offers the first entry and B, while one
        // set to A offers the first entry, A and B.
        for (const QString &name : input.profiles)
            if (name != input.activeProfile || chosen == name)
                names << name;
        for (const QString &name : names) {
            QAction *action = sub->addAction(name.isEmpty() ? QStringLiteral("O perfil ativo (%1)").arg(input.activeProfile)
                                                           : name);
            action->setCheckable(true);
            action->setChecked(name == chosen);
            QObject::connect(action, &QAction::triggered, &menu,
                             [chooseProfile, output, name] { chooseProfile(output, name); });
        }
        if (configure) {
            sub->addSeparator();
            QAction *action = sub->addAction(QStringLiteral("Configurar esta projeção"));
            QObject::connect(action, &QAction::triggered, &menu, [configure, output] { configure(output); });
        }
        if (chooseLanguages && input.languages.size() > 1) {
            // The stored choice is resolved against the script's languages before the comparison
            // below, so the check mark is set against the resolved languages and not the raw
            // setting.
            const OutputLanguages shown = resolvedLanguages(
                i < input.outputLanguages.size() ? input.outputLanguages[i] : OutputLanguages{}, input.languages);
            QMenu *langs = menu.addMenu(QStringLiteral("Língua em ") + outputName(output));
            bool stacks = false;
            for (const OutputLanguages &option : languageOptions(input.languages)) {
                // The flag puts a single separator before the first stacked option, however many
                // follow it.
                if (option.stacked() && !stacks) {
                    langs->addSeparator();
                    stacks = true;
                }
                QAction *action = langs->addAction(languagesLabel(option));
                action->setCheckable(true);
                action->setChecked(option == shown);
                QObject::connect(action, &QAction::triggered, &menu,
                                 [chooseLanguages, output, option] { chooseLanguages(output, option); });
            }
        }
    }
}

} // namespace ombrel::presentation
