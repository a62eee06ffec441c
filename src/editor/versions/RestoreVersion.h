#pragma once
// Putting a stored version's text back into a tab.
#include <QString>

namespace ombrel::editor {

struct Tab;

// The tab's document takes the script of `stored` (meta section and number
// tags taken off) as one undoable change, the tags becoming its number
// anchors; the meta state (marked score, numbering in use, which numbers are
// recorded) is adopted without a message and comes and goes with undo and
// redo. The saved meta marker stays, so a meta difference leaves the tab dirty.
void restoreStoredText(Tab &tab, const QString &stored);

} // namespace ombrel::editor
