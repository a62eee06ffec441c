#pragma once

namespace ombrel::shell {

class CommandTable;

// The native command "power_check": reads the power settings on a worker of
// the background pool, so the window is not held up, and answers the Power
// record; a reader that fails answers every value as null.
void addPowerCommand(CommandTable &commands);

} // namespace ombrel::shell
