#pragma once
// The questions of the profile commands put to the user through the
// application's dialogs, file dialogs and status message.
#include "presentation/ProfileCommands.h"

class QObject;

namespace ombrel::files {
class FS;
}

namespace ombrel::app {

struct Services;

// `done` runs after every command (the console redraws and takes the keys).
presentation::ProfileAsks profileAsks(Services &services, const files::FS &fs, QObject *context,
                                      std::function<void()> done);

} // namespace ombrel::app
