#pragma once
// One object at a time tells assistive technology it has the keyboard focus.
// Qt's own interfaces let a container claim the focus of the widget it
// forwards it to (a focus proxy, a scroll area's viewport) and let the
// current tab of every tab bar and the current row of every list claim it
// all the time, and a focused list claim it beside its row; a screen reader that
// meets several focused objects reads the wrong one. Installed once, before
// the first window is shown.
namespace ombrel::app {

void installFocusAccess();

} // namespace ombrel::app
