#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ombrel::app {

// Where the shared tooltip goes: centred on the control and kept `margin`
// inside the window's left and right edges; above the control, or below it
// when above would come closer than `margin` to the window's top.
struct TipPlace {
    QPoint topLeft;   // in window coordinates
    bool below = false;
    int arrowX = 0;   // the control's centre, relative to the tooltip's left edge
};

TipPlace placeTip(const QRect &control, const QSize &tip, const QRect &window, int margin = 8);

} // namespace ombrel::app
