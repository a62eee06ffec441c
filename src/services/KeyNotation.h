#pragma once
#include <QString>

namespace ombrel::app {

// A shortcut written "Ctrl-Shift-S" (or "Cmd-…" on macOS) as shown to the
// user: "Ctrl+Shift+S" here, "⌘⇧S" on macOS; arrows as "↑↓←→".
QString displayKeys(const QString &shortcut, bool mac = false);

// An accelerator "CmdOrCtrl+Shift+S" in the same display notation.
QString displayAccelerator(const QString &accelerator, bool mac = false);

#ifdef Q_OS_MACOS
inline constexpr bool runningOnMac = true;
#else
inline constexpr bool runningOnMac = false;
#endif

// The same in the notation of the platform the program runs on: every key a
// text names goes through these, never a sign written by hand.
inline QString shownKeys(const QString &shortcut) { return displayKeys(shortcut, runningOnMac); }
inline QString shownAccelerator(const QString &accelerator) { return displayAccelerator(accelerator, runningOnMac); }

} // namespace ombrel::app
