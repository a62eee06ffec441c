#pragma once
// The tips shown when the mouse rests on the script: unpaired markers, text
// that does not fit the projection, lines with an error.
#include <QString>
#include <utility>

namespace ombrel::editor {

struct Tab;
class FitMeasure;

// Tip text and whether it is an error; empty text for none.
std::pair<QString, bool> hoverTip(const Tab &tab, const FitMeasure *fit, int position);

} // namespace ombrel::editor
