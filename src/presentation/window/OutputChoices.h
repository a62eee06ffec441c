#pragma once
// Which displays carry a projection output and with which profile, remembered
// per set of displays (the watcher's display signature), so the same venue
// gets the same arrangement at the next show. Pure logic over the settings
// value "projOutputs".
#include "presentation/window/Monitor.h"
#include "services/Json.h"

#include <QString>
#include <optional>
#include <vector>

namespace ombrel::presentation {

struct OutputChoice {
    QString display;    // the display's key: its name, or "#" and its place in the list
    bool on = true;
    QString profile;    // a stored profile; empty: the active one
    bool operator==(const OutputChoice &) const = default;
};

// The key of monitors[index] in the choices.
QString displayKey(const std::vector<Monitor> &monitors, size_t index);

// One choice per display but the main window's, in the system's order: as
// remembered for `signature`, else on with the active profile.
std::vector<OutputChoice> outputChoices(const Json &remembered, const QString &signature,
                                        const std::vector<Monitor> &monitors, const std::optional<Monitor> &mainMonitor);
// `remembered` with `choices` as this signature's, most recent first; the
// oldest sets of displays are forgotten past `keep`.
Json rememberChoices(const Json &remembered, const QString &signature, const std::vector<OutputChoice> &choices,
                     int keep = 20);

} // namespace ombrel::presentation
