#pragma once
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace ombrel::app {

class DialogLayer;
class Dialogs;
class Settings;
class ThemeService;

// A page of its own beside the general one, from a layer above (show
// control, the local network).
struct SettingsPage {
    QString title;
    QWidget *widget = nullptr;     // the dialog takes it
    // OK asks every page first; a page that says no keeps the dialog open
    // on it (the page shows why).
    std::function<bool()> check;
    // Stores the page's values; false keeps the dialog open on the page
    // (what was stored stays), when what they ask for could not be done.
    std::function<bool()> apply;
};

// "Definições" (`dSet`): editor letter size, the two paste options and the
// accent, and `pages` as tabs after "Geral". OK applies and saves; Esc
// discards. `applied` runs after OK (the editor restyles, a running
// presentation takes the focus back).
DialogLayer *openSettingsDialog(Dialogs &dialogs, Settings &settings, ThemeService &theme,
                                std::function<void()> applied = {}, std::vector<SettingsPage> pages = {});

} // namespace ombrel::app
