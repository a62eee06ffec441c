#pragma once
#include <functional>

namespace ombrel::app {

class DialogLayer;
class Dialogs;
class Settings;
class ThemeService;

// "Definições" (`dSet`): editor letter size, the two paste options and the
// accent. OK applies and saves; Esc discards. `applied` runs after OK (the
// editor restyles, a running presentation takes the focus back).
DialogLayer *openSettingsDialog(Dialogs &dialogs, Settings &settings, ThemeService &theme,
                                std::function<void()> applied = {});

} // namespace ombrel::app
