#pragma once
// MIDI Show Control as a lighting desk or a show controller sends it:
// F0 7F <device> 02 <format> <command> <data> F7. GO with a cue number is
// that number on air, GO without one is the next, STOP is blackout, RESUME
// ends it. No MIDI ports here: bytes in, the show's command out.
#include "remote/control/ShowCommands.h"

#include <QString>
#include <optional>
#include <vector>

namespace ombrel::remote::midi {

inline constexpr int allDevices = 0x7F;

struct MscRead {
    std::optional<Command> command;   // none: not for us, or not understood
    QString problem;                  // why a message for us was not understood; empty otherwise
};

// `device`: the device id this console answers to (0x7F: all). Messages to
// another device, other System Exclusive messages and MSC commands other than
// GO, STOP and RESUME give no command and no problem.
MscRead readMsc(const std::vector<unsigned char> &bytes, int device);

} // namespace ombrel::remote::midi
