/*
 * Turns differences between a script and a PowerPoint into replacements on the script's text.
 * applyEdits() looks up the items a difference points to, writes the wanted block with
 * blockTextOf() and swaps it for the old lines; applyAllEdits() gathers such replacements from the
 * end of the text backwards. Offsets are worked out on the text as CmpText holds it, and the
 * indexes in a difference refer to its item lists, so these must be the lists the differences were
 * computed from.
 */
#include "editor/pptxcompare/PptxApply.h"

#include "editor/commands/BlockCommands.h"
#include "editor/commands/TextLines.h"
#include "script/Header.h"

#include <algorithm>
#include <climits>

namespace ombrel::editor {

namespace {

Replacement replaceLines(const TextLines &lines, int first, int last, const QStringList &with)
{
    return {lines.start(first), lines.end(last), with.join(QLatin1Char('\n'))};
}

} // namespace

QList<Replacement> applyEdits(const CmpText &at, const CmpDiff &diff)
{
    const TextLines lines(at.text);
    switch (diff.type) {
    case CmpType::Head: {
        const auto edit = script::headFieldsEdit(at.text, {{diff.label, diff.newValue}});
        if (!edit)
            return {};
        return {{int(edit->from), int(edit->to), edit->text}};
    }
    case CmpType::Num:
        return {};
    case CmpType::Change: {
        const CmpItem &ours = at.script[diff.script];
        const script::Block &block = at.blocks[ours.block];
        return {replaceLines(lines, block.start, block.end, blockTextOf(changedItem(ours, at.pptx[diff.pptx])))};
    }
    case CmpType::Notes: {
        const CmpItem &ours = at.script[diff.script];
        // The script's item is copied and only its notes are swapped, so the lines and
        // translations are written back from the script.
        CmpItem merged = ours;
        merged.notes = at.pptx[diff.pptx].notes;
        const script::Block &block = at.blocks[ours.block];
        return {replaceLines(lines, block.start, block.end, blockTextOf(merged))};
    }
    case CmpType::Remove: {
        const script::Block &block = at.blocks[at.script[diff.script].block];
        return deleteBlock(at.text, block.start).edits;
    }
    case CmpType::Add: {
        const QString added = blockTextOf(at.pptx[diff.pptx]).join(QLatin1Char('\n'));
        if (diff.anchor >= 0) {
            const script::Block &anchor = at.blocks[at.script[diff.anchor].block];
            const int end = lines.end(anchor.end);
            return {{end, end, QStringLiteral("\n\n") + added}};
        }
        if (!at.script.isEmpty()) {
            const int start = lines.start(at.blocks[at.script.first().block].start);
            return {{start, start, added + QStringLiteral("\n\n")}};
        }
        const int end = int(at.text.size());
        // Text that is empty or already ends in a newline needs no separator before the new block.
        const bool blankEnd = at.text.isEmpty() || at.text.endsWith(QLatin1Char('\n'));
        return {{end, end, (blankEnd ? QString() : QStringLiteral("\n\n")) + added + QStringLiteral("\n")}};
    }
    }
    return {};
}

QList<Replacement> applyAllEdits(const CmpText &at, const QList<CmpDiff> &diffs)
{
    // The differences come in position order: the last is applied first.
    QList<const CmpDiff *> order;
    for (auto it = diffs.crbegin(); it != diffs.crend(); ++it)
        order << &*it;
    QList<Replacement> edits;
    int floor = INT_MAX; // edits must come strictly before the ones already taken
    for (const CmpDiff *d : order) {
        for (const Replacement &r : applyEdits(at, *d)) {
            // A replacement that ends exactly where the last taken one starts is kept: two Adds
            // after one block are both empty ranges at the same offset, and a Change of that block
            // ends there too.
            if (r.to > floor)
                continue; // overlaps an edit already taken (a block both changed and renumbered)
            edits << r;
            floor = std::min(floor, r.from);
        }
    }
    return edits;
}

int landingLine(const CmpText &at, const CmpDiff &diff)
{
    switch (diff.type) {
    case CmpType::Head:
        return 0;
    case CmpType::Add:
        if (diff.anchor >= 0)
            return at.blocks[at.script[diff.anchor].block].end + 2;
        return at.script.isEmpty() ? 0 : at.blocks[at.script.first().block].start;
    default:
        return at.blocks[at.script[diff.script].block].start;
    }
}

} // namespace ombrel::editor
