#pragma once
// Anything that shows or records the show: a projection window, the stage
// monitor, the console's own widgets. Each receives the complete state after
// every change and draws it its own way.
#include "presentation/show/ShowState.h"

#include <QString>

namespace ombrel::presentation {

class ShowOutput {
public:
    virtual ~ShowOutput() = default;
    // How the log names it ("B", "monitor de palco").
    virtual QString name() const = 0;
    // Called on the show's thread after every change. It must return at once:
    // keep the state and draw later (a widget's update()); an output that
    // cannot keep up keeps only the newest state. A failure may be thrown:
    // the show logs it and goes on with the other outputs.
    virtual void receive(const ShowState &state) = 0;
};

} // namespace ombrel::presentation
