#pragma once
// The example surtitles shown on the projector while configuring: one, two
// and three lines, so the letter, the area and the fit can be judged.
#include <QString>
#include <QStringList>

namespace ombrel::presentation {

// Lines of the sample of `lines` lines (1, 2 or 3).
QStringList sampleSurtitle(int lines);
// The three samples as a script, separated by blank lines.
QString sampleScript();

} // namespace ombrel::presentation
