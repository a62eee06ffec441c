#pragma once
#include "shell/AppConfig.h"
#include "shell/Edition.h"

#include <QString>

namespace ombrel::shell {

class CommandTable;
class EventBus;
class MainWindow;

// What the native shell gives the user-interface layer of the main window.
struct Native {
    const AppConfig &config;
    Edition edition;
    QString dataDir;
    CommandTable &commands;
    EventBus &events;
    MainWindow &mainWindow;
};

} // namespace ombrel::shell
