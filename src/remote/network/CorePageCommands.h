#pragma once
// The remote page's commands through the show's command core, so that a GO
// from a tablet obeys the same rules as one from the keys, OSC or MIDI: the
// minimum time between two GOs, the console's exit question, and the log.
#include "remote/control/ShowCommands.h"
#include "remote/network/PageCommands.h"

namespace ombrel::remote {

class CorePageCommands : public PageCommands {
public:
    // Not owned; it outlives the page's connections.
    explicit CorePageCommands(ShowCommands &core) : m_core(core) {}
    CommandAnswer go() override;
    CommandAnswer back() override;
    CommandAnswer blackout() override;
    // Makes the surtitle numbered `number` the next one, as the keypad's jump does.
    CommandAnswer cue(const QString &number) override;

private:
    CommandAnswer run(const Command &command);

    ShowCommands &m_core;
};

} // namespace ombrel::remote
