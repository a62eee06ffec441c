#include "presentation/show/ProjectionOutput.h"

#include "presentation/Profile.h"

#include <nlohmann/json.hpp>

namespace ombrel::presentation {

OutputLook outputLookOf(const QString &name, const Json &record)
{
    const Json full = completeProfile(record);
    OutputLook own;
    own.profile = name;
    own.area = areaFrom(full["area"]);
    own.look = lookFrom(full["look"]);
    own.outline = outlineFrom(full["outline"]);
    own.letter = letterFrom(full["font"], full["weight"]);
    return own;
}

ProjectionMessage projectionMessage(const ShowState &state, const std::optional<OutputLook> &own)
{
    ProjectionMessage m;
    m.black = state.black;
    if (!state.black)
        m.text = state.projected;
    if (!state.config && state.next.index >= 0 && !state.next.text.isEmpty())
        m.next = state.next.text;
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
