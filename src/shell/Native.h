#pragma once
#include "shell/AppConfig.h"
#include "shell/Edition.h"

#include <QString>
#include <QStringList>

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
    // Files named on the command line, opened before the window first shows
    // so that its first frame already holds them.
    QStringList filesAtStart = {};
};

} // namespace ombrel::shell
