#pragma once
// Where the console sends the picture: the projection window on another
// display. The console knows it only through this, so it runs the same with
// a window, with none (the picture stays in the main window) and in tests.
#include "presentation/ProjectionMessage.h"

#include <QString>

namespace ombrel::presentation {

class ProjectionOutput {
public:
    virtual ~ProjectionOutput() = default;
    // The display's name, or "segundo ecrã" when it has none.
    virtual QString name() const = 0;
    // Remembers the message as the last one and, unless closed, shows it.
    virtual void send(const ProjectionMessage &message) = 0;
    // Closes once; later calls do nothing.
    virtual void close() = 0;
};

} // namespace ombrel::presentation
