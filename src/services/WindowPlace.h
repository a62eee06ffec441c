#pragma once
#include "services/Json.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace ombrel::app {

// The stored record {x, y, w, h, max} of the main window's place.
struct StoredGeometry {
    double x = 0, y = 0, w = 0, h = 0;
    bool max = false;

    static std::optional<StoredGeometry> fromJson(const Json &value);
    Json toJson() const;
};

struct RestoredGeometry {
    QPoint position;
    QSize size;
    bool maximise = false;
};

// Where to put the window at start, or nothing: no usable record, or no
// monitor holds the point (x + 60, y + 15) (left/top inclusive, right/bottom
// exclusive). The size is cut to that monitor.
std::optional<RestoredGeometry> restoreOnto(const std::optional<StoredGeometry> &stored,
                                            const std::vector<QRect> &monitors);

// Where a window placed at `current` goes when nothing was restored: cut to
// the free area of its screen and moved into it when it reaches out, so that
// a first start on a small screen leaves no part of the window out of reach.
QRect keptInside(const QRect &current, const QRect &available);

// What to store after a move or resize: nothing while minimised or fullscreen;
// while maximised the earlier record with max set (null when none), so the
// un-maximised place survives.
struct WindowState {
    QPoint outerPosition;
    QSize innerSize;
    bool minimised = false, maximised = false, fullscreen = false;
};
std::optional<Json> recordToStore(const WindowState &state, const Json &previous);

} // namespace ombrel::app
