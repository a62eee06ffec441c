/*
 * Defines one checkable menu action for each entry of a fixed table and sets the checks by
 * comparing each entry with the service's current theme. Choosing an action only sets the theme;
 * the checks follow when syncThemeChecks() is called.
 */
#include "app/ThemeActions.h"

#include "editor/actions/ActionTable.h"
#include "services/widgets/ThemeService.h"

namespace ombrel::app {

namespace {

struct ThemeItem {
    const char *id;
    const char *label;
    ThemeChoice choice;
};

constexpr ThemeItem themeItems[] = {{"themeAuto", "Automático", ThemeChoice::Auto},
                                    {"themeLight", "Claro", ThemeChoice::Light},
                                    {"themeDark", "Escuro", ThemeChoice::Dark}};

} // namespace

void defineThemeActions(editor::ActionTable &actions, ThemeService &theme)
{
    // Labels are read as UTF-8 because "Automático" holds an accented letter.
    for (const ThemeItem &t : themeItems)
        actions.define(QString::fromLatin1(t.id), QString::fromUtf8(t.label), {},
                       [&theme, c = t.choice] { theme.setTheme(c); }, true);
}

void syncThemeChecks(editor::ActionTable &actions, const ThemeService &theme)
{
    for (const ThemeItem &t : themeItems)
        actions.setChecked(QString::fromLatin1(t.id), theme.theme() == t.choice);
}

} // namespace ombrel::app
