#pragma once
// The editing commands that act on surtitles as blocks of lines. Each takes
// the current text (it reparses it, so it acts on what is on screen) and the
// cursor, and gives the plan of its one edit.
#include "editor/commands/EditPlan.h"

#include <QString>

namespace ombrel::editor {

// `sel` is the editor's selection (anchor, cursor position).
EditPlan splitHere(const QString &text, Selection sel);
EditPlan insertTira(const QString &text, int cursor);
// `goNext`: the cursor moves on to the next surtitle after a lone block.
EditPlan toggleHide(const QString &text, Selection sel);
EditPlan addNote(const QString &text, int cursor);
EditPlan joinNext(const QString &text, int cursor);
EditPlan deleteLine(const QString &text, int cursor);
// Deletes the block starting at `startLine`; the cursor follows the rule of
// deleting a block.
EditPlan deleteBlock(const QString &text, int startLine);
EditPlan insertHeader(const QString &text);

// The two blocks a move swaps: the one holding the cursor and its neighbour
// above (up) or below. None when the cursor is outside a block (the key
// falls through) or there is no neighbour.
struct MovePair {
    int upper = -1;   // block indexes in parse order
    int lower = -1;
    bool outside = false;
};
MovePair movePair(const QString &text, int cursor, bool up);
// The swap itself; the cursor keeps its line offset and column in the block
// it moves with.
EditPlan moveBlock(const QString &text, int cursor, bool up);

} // namespace ombrel::editor
