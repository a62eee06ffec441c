#pragma once
// Text that a screen reader should speak when it changes (the status
// message, the cursor's line and surtitle): the label shows it and its
// accessible name follows, with the change told to assistive technology.
#include <QString>

class QLabel;

namespace ombrel::app {

void announce(QLabel &label, const QString &text);

} // namespace ombrel::app
