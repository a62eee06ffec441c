#include "presentation/show/ProjectionOutput.h"

namespace ombrel::presentation {

ProjectionMessage projectionMessage(const ShowState &state, const std::optional<OutputLook> &own)
{
    ProjectionMessage m;
    m.black = state.black;
    if (!state.black)
        m.text = state.projected;
    m.letter = state.letter;
    m.state = state.projection;
    if (own) {
        m.letter = own->letter;
        m.state.area = own->area;
        m.state.look = own->look;
        m.state.outline = own->outline;
    }
    return m;
}

void ProjectionOutput::receive(const ShowState &state)
{
    ProjectionMessage message = projectionMessage(state, m_own);
    message.name = name();
    send(message);
}

} // namespace ombrel::presentation
