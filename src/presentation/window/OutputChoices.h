#pragma once
// Which displays carry a projection output and with which profile, remembered
// per set of displays, so the same venue
// gets the same arrangement at the next show. Pure logic over the settings
// value "projOutputs".
#include "presentation/show/OutputLanguages.h"
#include "presentation/window/Monitor.h"
#include "services/Json.h"

#include <QString>
#include <optional>
#include <vector>

namespace ombrel::presentation {

struct OutputChoice {
    QString display;    // the display's key (displayKey)
    bool on = true;
    QString profile;    // a stored profile; empty: the active one
    OutputLanguages langs; // stored as "langs": "en", "pt+fr"; empty: the own language
    bool operator==(const OutputChoice &) const = default;
};

// The key of monitors[index] in the choices: its name, or its place on the
// desktop when it has none.
QString displayKey(const std::vector<Monitor> &monitors, size_t index);
// Which displays are connected and which holds the main window, whatever
// order the system lists them in.
QString displaySetSignature(std::vector<Monitor> monitors, const std::optional<Monitor> &mainMonitor);

// One choice per display but the main window's, in the system's order: as
// remembered for `signature`, else on with the active profile.
std::vector<OutputChoice> outputChoices(const Json &remembered, const QString &signature,
                                        const std::vector<Monitor> &monitors, const std::optional<Monitor> &mainMonitor);
// `remembered` with `choices` as this signature's, most recent first; the
// oldest sets of displays are forgotten past `keep`.
Json rememberChoices(const Json &remembered, const QString &signature, const std::vector<OutputChoice> &choices,
                     int keep = 20);

} // namespace ombrel::presentation
