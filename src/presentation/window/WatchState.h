#pragma once
// What the monitor watcher decides on each check during a presentation: when
// the projection display is gone (or the main window sits on it now), the
// picture moves to the main window; when that display is seen again on two
// consecutive checks, the picture goes back there. Pure logic, fed with
// monitor lists, so every case can be played without real displays.
#include "presentation/window/Monitor.h"
#include "services/log/LogEntry.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace ombrel::presentation {

// The displays as one check sees them.
struct WatchInput {
    std::vector<Monitor> monitors;
    std::optional<Monitor> mainMonitor;   // holding the main window
    std::optional<Monitor> outputMonitor; // the projection's, while an output exists
};

// What a check may do to the presentation around it.
class WatchEffects {
public:
    virtual ~WatchEffects() = default;
    // Replaces the console's output; true when a projection window opened.
    virtual bool switchOutput(const std::optional<Monitor> &target) = 0;
    virtual void rebuildMenu() = 0;
    virtual void status(const QString &text) = 0;
    virtual void log(app::LogLevel level, const QString &message) = 0;
};

// Any difference in it counts as a change of displays.
QString displaySignature(const WatchInput &input);

class WatchState {
public:
    // One check during a presentation.
    void check(const WatchInput &input, WatchEffects &effects);
    // Outside a presentation nothing is remembered.
    void reset();
    // The operator chose a target: no automatic return any more.
    void forgetLost();

    const std::optional<Monitor> &lost() const { return m_lost; }
    int sightings() const { return m_sightings; }
    const QString &signature() const { return m_signature; }

    static constexpr int sightingsToReturn = 2;

private:
    void followLoss(const WatchInput &input, WatchEffects &effects);
    void followReturn(const WatchInput &input, WatchEffects &effects);
    void noteDisplays(const WatchInput &input, WatchEffects &effects);

    std::optional<Monitor> m_lost;
    int m_sightings = 0;
    QString m_signature;
    std::vector<std::pair<QString, Monitor>> m_known; // keyed by name, or "#" and the place
};

} // namespace ombrel::presentation
