#pragma once
// Keys that move the cursor the script's way: header fields with Tab and
// Shift+Tab, and line starts after a dialogue dash with Up and Down.
#include "editor/commands/EditPlan.h"

namespace ombrel::editor {

// Falls through unless the cursor is inside the header block with one
// selection.
EditPlan headerField(const QString &text, Selection sel, bool backwards);

// Falls through unless the text before the cursor is just a dialogue dash
// (and maybe one space).
EditPlan dashLineMove(const QString &text, Selection sel, bool down);

} // namespace ombrel::editor
