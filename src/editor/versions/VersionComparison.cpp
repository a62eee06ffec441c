/*
 * Both stored texts are cut into blocks, the two block lists are diffed into an ordered run of
 * operations, and one walk over these operations builds the groups, blocks and lines to be shown.
 * The helpers make a block either whole with one sign, or as old lines followed by new lines with
 * word marks. The operations hold indices into the two block lists, so both lists must stay alive
 * and unchanged during the walk.
 */
#include "editor/versions/VersionComparison.h"

#include "editor/versions/BlockDiff.h"

namespace ombrel::editor {

QString ComparisonLine::text() const
{
    QString out;
    for (const WordPiece &p : pieces)
        out += p.text;
    return out;
}

namespace {

ComparisonBlock plainBlock(const TextBlock &block, ComparisonLine::Sign sign)
{
    ComparisonBlock out;
    for (int i = 0; i < block.lines.size(); ++i)
        out.lines << ComparisonLine{sign, i == 0 ? block.focon : std::nullopt, {WordPiece{block.lines[i], false}}};
    return out;
}

ComparisonBlock changedBlock(const TextBlock &before, const TextBlock &after)
{
    // Word marks only line against line: with other line counts the
    // positions say nothing.
    if (before.lines.size() != after.lines.size()) {
        ComparisonBlock out = plainBlock(before, ComparisonLine::Removed);
        out.lines << plainBlock(after, ComparisonLine::Added).lines;
        return out;
    }
    ComparisonBlock removed, added;
    for (int i = 0; i < before.lines.size(); ++i) {
        const WordMarks marks = compareWords(before.lines[i], after.lines[i]);
        removed.lines << ComparisonLine{ComparisonLine::Removed, i == 0 ? before.focon : std::nullopt, marks.first};
        added.lines << ComparisonLine{ComparisonLine::Added, i == 0 ? after.focon : std::nullopt, marks.second};
    }
    removed.lines << added.lines;
    return removed;
}

} // namespace

VersionComparison compareVersion(const QString &versionText, const QString &currentText)
{
    const QList<TextBlock> a = blocksOf(versionText), b = blocksOf(currentText);
    const QList<BlockOp> ops = diffBlocks(a, b);
    // Takes an index past either end as no change, so the walk can ask about k - 1 and k + 1
    // without checks of its own.
    auto isChange = [&](int k) { return k >= 0 && k < ops.size() && ops[k].kind != BlockOp::Same; };

    VersionComparison out;
    bool inGroup = false;
    for (int k = 0; k < ops.size(); ++k) {
        const BlockOp &op = ops[k];
        // An unchanged block is kept just when it touches a change: of Same, Same, Added, Same,
        // Same the outer two are dropped, and the other three form one group.
        if (!isChange(k) && !isChange(k - 1) && !isChange(k + 1)) {
            inGroup = false;
            continue;
        }
        if (!inGroup) {
            out.groups << ComparisonGroup{};
            inGroup = true;
        }
        QList<ComparisonBlock> &blocks = out.groups.back().blocks;
        switch (op.kind) {
        case BlockOp::Same:
            blocks << plainBlock(b[op.newIndex], ComparisonLine::Context);
            break;
        case BlockOp::Deleted:
            // A deletion directly followed by an addition with an equal number is one changed
            // surtitle, counted once; two blocks without a number match as well. The extra step of
            // k skips the addition, which would otherwise be shown twice.
            if (k + 1 < ops.size() && ops[k + 1].kind == BlockOp::Added
                && a[op.oldIndex].focon == b[ops[k + 1].newIndex].focon) {
                blocks << changedBlock(a[op.oldIndex], b[ops[k + 1].newIndex]);
                ++k;
            } else {
                blocks << plainBlock(a[op.oldIndex], ComparisonLine::Removed);
            }
            ++out.changes;
            break;
        case BlockOp::Added:
            blocks << plainBlock(b[op.newIndex], ComparisonLine::Added);
            ++out.changes;
            break;
        }
    }
    return out;
}

} // namespace ombrel::editor
