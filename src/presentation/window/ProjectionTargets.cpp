/*
 * Turns a snapshot of the displays into menu entries and decides which projection commands are
 * possible. targetItems makes plain data without touching a widget, and fillTargetsMenu turns that
 * data into actions that hand their target to the callback. Nothing is stored between calls, so a
 * change shows once the menu is filled again.
 */
#include "presentation/window/ProjectionTargets.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace ombrel::presentation {

std::vector<TargetItem> targetItems(const TargetsInput &input)
{
    if (!input.presenting)
        return {{TargetItem::OnlyWhilePresenting, QStringLiteral("(só durante a apresentação)"), false, false, {}}};
    std::vector<TargetItem> items;
    for (const Monitor &m : input.monitors) {
        const bool holdsMain = sameMonitor(std::optional(m), input.mainMonitor);
        // The tick follows the output, and the display holding the main window can't be chosen.
        // With the main window on A and the output on B, A is unticked and disabled, B ticked and
        // enabled.
        TargetItem item{TargetItem::Display, monitorLabel(m), sameMonitor(std::optional(m), input.outputMonitor),
                        !holdsMain, m};
        if (holdsMain)
            item.label += QStringLiteral(" · controlador");
        items.push_back(item);
    }
    items.push_back({TargetItem::ThisWindow, QStringLiteral("Esta janela (sem 2.º ecrã)"),
                     !input.outputMonitor.has_value(), true, std::nullopt});
    return items;
}

bool canSwapScreens(const TargetsInput &input)
{
    return input.presenting && input.outputMonitor.has_value();
}

bool canResetProjection(const TargetsInput &input)
{
    if (!input.presenting)
        return false;
    // With a single display that holds the main window, and no output, this is false.
    return input.outputMonitor
           || std::any_of(input.monitors.begin(), input.monitors.end(), [&input](const Monitor &m) {
                  return !sameMonitor(std::optional(m), input.mainMonitor);
              });
}

void fillTargetsMenu(QMenu &menu, const TargetsInput &input,
                     std::function<void(const std::optional<Monitor> &target)> choose)
{
    menu.clear();
    for (const TargetItem &item : targetItems(input)) {
        if (item.kind == TargetItem::ThisWindow)
            menu.addSeparator();
        QAction *action = menu.addAction(item.label);
        action->setEnabled(item.enabled);
        if (item.kind == TargetItem::OnlyWhilePresenting)
            continue;
        action->setCheckable(true);
        action->setChecked(item.checked);
        // Each action keeps its own copy of the callback and target, since the item is gone when
        // the loop ends.
        QObject::connect(action, &QAction::triggered, &menu,
                         [choose, target = item.target] { choose(target); });
    }
}

} // namespace ombrel::presentation
