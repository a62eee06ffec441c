#pragma once
// What the monitor watcher decides on each check during a presentation, for
// each projection output on its own: when its display is gone (or the main
// window sits on it now), that output closes and the others go on; when that
// display is seen again on two consecutive checks, its output opens there
// again. Pure logic, fed with monitor lists, so every case can be played
// without real displays.
#include "presentation/window/Monitor.h"
#include "services/log/LogEntry.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace ombrel::presentation {

// The displays as one check sees them.
struct WatchInput {
    std::vector<Monitor> monitors;
    std::optional<Monitor> mainMonitor;   // holding the main window
    std::vector<Monitor> outputMonitors;  // the projection outputs' displays
};

// What a check may do to the presentation around it.
class WatchEffects {
public:
    virtual ~WatchEffects() = default;
    // Closes the projection output on that display.
    virtual void closeOutput(const Monitor &display) = 0;
    // Opens a projection output there again; true when its window opened.
    virtual bool openOutput(const Monitor &display) = 0;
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
    // The operator chose the targets: no automatic return any more.
    void forgetLost();

    struct Lost {
        Monitor display;
        int sightings = 0;   // consecutive checks that have seen it again
    };
    // The displays whose output closed when they went, in the order they went.
    const std::vector<Lost> &lost() const { return m_lost; }
    const QString &signature() const { return m_signature; }

    static constexpr int sightingsToReturn = 2;

private:
    void followLoss(const Monitor &output, const QStringList &staying, WatchEffects &effects);
    void followReturns(const WatchInput &input, WatchEffects &effects);
    void noteDisplays(const WatchInput &input, WatchEffects &effects);

    std::vector<Lost> m_lost;
    QString m_signature;
    std::vector<std::pair<QString, Monitor>> m_known; // keyed by name, or "#" and the place
};

} // namespace ombrel::presentation
