#pragma once
// The theme items of a menu ("Automático", "Claro", "Escuro"), shared by both
// editions, and their checks following the chosen theme.
namespace ombrel::editor {
class ActionTable;
}

namespace ombrel::app {

class ThemeService;

void defineThemeActions(editor::ActionTable &actions, ThemeService &theme);
void syncThemeChecks(editor::ActionTable &actions, const ThemeService &theme);

} // namespace ombrel::app
