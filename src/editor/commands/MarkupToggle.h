#pragma once
// Bold and italic on each selection: wraps the text in "**" or "*", or takes
// the markers away when they are already there.
#include "editor/commands/EditPlan.h"

namespace ombrel::editor {

enum class Marker { Bold, Italic };

// Selections are handled from the last to the first; the plan's selections
// replace them all, in the same order as given.
EditPlan toggleMarker(const QString &text, const QList<Selection> &selections, Marker marker);

// The word at `position` in `line` the way the editor finds it: a run of
// word characters, of whitespace, or of other characters. [start, end).
std::pair<int, int> wordAt(const QString &line, int position);

} // namespace ombrel::editor
