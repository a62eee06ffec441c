#pragma once

namespace ombrel::shell {
struct Native;
}

namespace ombrel::app {

// Starts the user-interface layer inside the main window, in the order the
// application needs (log, settings, editor and panels, menus, files handed
// over by the system, window place, launch screen).
void startUi(shell::Native &native);

} // namespace ombrel::app
