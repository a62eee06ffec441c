#pragma once
#include <functional>

namespace ombrel::shell {
struct Native;
}

namespace ombrel::app {

// Starts the user-interface layer inside the main window, in the order the
// application needs (log, settings, editor and panels, menus, files handed
// over by the system, window place, launch screen).
void startUi(shell::Native &native);
// What may begin as soon as the application starts, beside the rest of the
// start: the carried fonts load. Returns what settles it before the end.
std::function<void()> prepareUi();

} // namespace ombrel::app
