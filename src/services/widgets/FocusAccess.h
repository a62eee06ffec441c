#pragma once
// One object at a time tells assistive technology it has the keyboard focus.
// Qt's own interfaces let a container claim the focus of the widget it
// forwards it to (a focus proxy, a scroll area's viewport) and let the
// current tab of every tab bar and the current row of every list claim it
// all the time, and a focused list claim it beside its row; a screen reader that
// meets several focused objects reads the wrong one. Installed once, before
// the first window is shown.
#include <QVariant>

namespace ombrel::app {

void installFocusAccess();

// Item data (a bool) that makes a list's row its active one to assistive
// technology, without the focus: the console's next step, the focus staying
// on the console. Whoever changes it tells the change.
inline constexpr int activeRowRole = Qt::UserRole + 900;

} // namespace ombrel::app
