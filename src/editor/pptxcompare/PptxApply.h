#pragma once
// What applying a difference does to the script text: the edits of one
// editor operation, worked out from the text, its blocks and the items.
#include "editor/commands/EditPlan.h"
#include "editor/pptxcompare/PptxComparison.h"

namespace ombrel::editor {

struct CmpText {
    const QString &text;            // the editor's text (no meta lines, no tags)
    const script::Blocks &blocks;
    const QList<CmpItem> &script;
    const QList<CmpItem> &pptx;
};

// The edits that make the script take what the PowerPoint has; none for a
// difference that only concerns numbers (they are anchors, not text).
QList<Replacement> applyEdits(const CmpText &at, const CmpDiff &diff);

// Every difference in one operation, from the last to the first so that
// each edit is worked out on positions the later ones left alone.
QList<Replacement> applyAllEdits(const CmpText &at, const QList<CmpDiff> &diffs);

// The first line of the block a difference leads to once applied.
int landingLine(const CmpText &at, const CmpDiff &diff);

} // namespace ombrel::editor
