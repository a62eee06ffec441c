#pragma once
// Where things lie in a projection box. Every size is relative to the box's
// height, so a box looks the same at any resolution.
#include "presentation/ProjectionState.h"

#include <QRectF>

namespace ombrel::presentation {

constexpr double letterShare = 0.074; // letter size per box height, at s = 1
constexpr double linePitch = 1.15;    // per letter size

struct BoxGeometry {
    QRectF box;
    QRectF area;
    double letterPx = 0;
    double pitchPx = 0;
};

BoxGeometry boxGeometry(const QRectF &box, const Area &area);

// The largest 16:9 rectangle inside `space`, centred in both directions.
QRectF fitBox(const QRectF &space);

} // namespace ombrel::presentation
