#pragma once
// A projection surface fed by the show: the projection window on a display,
// or a stand-in in tests. It turns each state into the projection message,
// drawn with a profile of its own when it has one.
#include "presentation/ProjectionMessage.h"
#include "presentation/show/OutputLanguages.h"
#include "presentation/show/ShowOutput.h"
#include "services/Json.h"

#include <QString>
#include <optional>

namespace ombrel::presentation {

// What a profile of its own changes on one output: where the surtitles go,
// their letter and colours. Contours, grid and its opacity stay the show's.
struct OutputLook {
    QString profile;
    Area area;
    Look look;
    Outline outline;
    SurtitleLetter letter;
    SecondLook second;
    bool operator==(const OutputLook &) const = default;
};

// The look of the stored profile `name`, from its record (completed first).
OutputLook outputLookOf(const QString &name, const Json &record);

// The picture of `state` on an output with `own` (none: the show's profile)
// showing `langs`.
ProjectionMessage projectionMessage(const ShowState &state, const std::optional<OutputLook> &own = std::nullopt,
                                    const OutputLanguages &langs = {});

class ProjectionOutput : public ShowOutput {
public:
    // The display's name, or "segundo ecrã" when it has none.
    QString name() const override = 0;
    // Remembers the message as the last one and, unless closed, shows it.
    virtual void send(const ProjectionMessage &message) = 0;
    // Closes once; later calls do nothing.
    virtual void close() = 0;

    void receive(const ShowState &state) override;
    // Takes effect with the next state.
    void setOwnLook(std::optional<OutputLook> own) { m_own = std::move(own); }
    const std::optional<OutputLook> &ownLook() const { return m_own; }
    // Takes effect with the next state.
    void setLanguages(OutputLanguages langs) { m_langs = std::move(langs); }
    const OutputLanguages &languages() const { return m_langs; }

private:
    std::optional<OutputLook> m_own;
    OutputLanguages m_langs;
};

} // namespace ombrel::presentation
