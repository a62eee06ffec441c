/*
 * Turns each show state into the message one projection surface draws. receive() builds it with
 * projectionMessage() from the state, the output's own look and its languages, adds the output's
 * name and passes it to send(). outputLookOf() makes such a look from a profile record.
 */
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
    own.second = secondLookFrom(full.contains("second") ? full["second"] : Json());
    return own;
}

ProjectionMessage projectionMessage(const ShowState &state, const std::optional<OutputLook> &own,
                                    const OutputLanguages &langs)
{
    ProjectionMessage m;
    m.black = state.black;
    // Without rows from projectedIn() the show's projected text is used, but not in blackout,
    // where the text stays unset.
    if (const std::optional<LanguageRows> rows = projectedIn(state, langs)) {
        m.text = rows->first;
        m.second = rows->second;
    } else if (!state.black) {
        m.text = state.projected;
    }
    if (!state.config && state.next.index >= 0) {
        const LanguageRows next = rowsIn(state.next, langs, state.languages);
        // A stacked picture is laid out when it comes.
        if (!next.second && !next.first.isEmpty())
            m.next = next.first;
    }
    m.letter = state.letter;
    m.state = state.projection;
    // Laid over the show's values copied just before, so what is not replaced here keeps the
    // show's.
    if (own) {
        m.letter = own->letter;
        m.state.area = own->area;
        m.state.look = own->look;
        m.state.outline = own->outline;
        m.state.second = own->second;
    }
    return m;
}

void ProjectionOutput::receive(const ShowState &state)
{
    ProjectionMessage message = projectionMessage(state, m_own, m_langs);
    message.name = name();
    send(message);
}

} // namespace ombrel::presentation
