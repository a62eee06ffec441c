#pragma once
class QLayout;

namespace ombrel::app {

// Empties a layout that is drawn anew each time, deleting its widgets and
// the rows nested in it.
void clearLayout(QLayout &layout);

} // namespace ombrel::app
