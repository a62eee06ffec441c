#pragma once
// Reading the computer's power settings: one reader per system, each running
// the system's own commands with argument lists (never through a shell) and
// a bounded wait. Reading blocks: run it off the user-interface thread.
#include "services/power/Power.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace ombrel::app {

// Runs a program and gives its standard output (UTF-8, invalid sequences
// replaced) when it exits with success; nothing when it cannot be started,
// fails or overruns its time.
using CommandOutput = std::function<std::optional<QString>(const QString &program, const QStringList &args)>;

// The real commands; all of them together wait at most `budgetMs`.
CommandOutput systemCommands(int budgetMs = 2000);

class PowerCheck {
public:
    virtual ~PowerCheck() = default;
    virtual Power read() const = 0;
};

// What a Linux desktop has: the X server's screen saver and DPMS, GNOME's
// idle and automatic-suspend keys, KDE's power profiles, and the power
// supplies in sysfs.
struct LinuxPowerSources {
    CommandOutput run;             // empty: systemCommands() for each read
    QString powerSupplyDir;        // /sys/class/power_supply
    QString kdeProfiles;           // KDE's powermanagementprofilesrc
    QString desktop;               // XDG_CURRENT_DESKTOP
    bool x11 = false;              // an X display that really draws the session
    // The running session's own sources.
    static LinuxPowerSources system();
};

class LinuxPowerCheck : public PowerCheck {
public:
    explicit LinuxPowerCheck(LinuxPowerSources sources = LinuxPowerSources::system());
    Power read() const override;

private:
    LinuxPowerSources m_sources;
};

// pmset and defaults, as macOS has them.
class MacPowerCheck : public PowerCheck {
public:
    explicit MacPowerCheck(CommandOutput run = {});
    Power read() const override;

private:
    CommandOutput m_run;
};

// Systems with no reader give every value unread.
class NoPowerCheck : public PowerCheck {
public:
    Power read() const override { return {}; }
};

// The reader for the system the program runs on.
std::unique_ptr<PowerCheck> systemPowerCheck();

} // namespace ombrel::app
