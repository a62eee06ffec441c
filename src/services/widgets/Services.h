#pragma once

namespace ombrel::app {

class Dialogs;
class EventLog;
class LogPanel;
class Settings;
class StatusBar;
class StatusMessage;
class ThemeService;
class Tooltips;

// The application services every part of the main window uses, started in
// this order by the user-interface layer and alive until its teardown.
struct Services {
    EventLog &log;          // log.logger(LogChannel::File) etc.
    Settings &settings;     // the settings record
    StatusMessage &status;  // short confirmations
    Dialogs &dialogs;       // alert, confirm, prompt, choice, form
    ThemeService &theme;    // palette and theme/accent choice
    Tooltips &tooltips;
    LogPanel &logPanel;     // toggleLog / logOpen
    StatusBar &statusBar;
};

} // namespace ombrel::app
