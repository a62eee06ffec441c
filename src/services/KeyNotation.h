#pragma once
#include <QString>

namespace ombrel::app {

// A shortcut written "Ctrl-Shift-S" (or "Cmd-…" on macOS) as shown to the
// user: "Ctrl+Shift+S" here, "⌘⇧S" on macOS; arrows as "↑↓←→".
QString displayKeys(const QString &shortcut, bool mac = false);

// An accelerator "CmdOrCtrl+Shift+S" in the same display notation.
QString displayAccelerator(const QString &accelerator, bool mac = false);

} // namespace ombrel::app
