/*
 * Cuts script texts into runs of non-blank lines and aligns two such lists. blocksOf() builds the
 * runs, and diffBlocks() compares them through one key string per block, trimming the equal ends
 * before it aligns the middle. Its result covers every block of both lists in order, as indexes
 * into the lists it was given, so those must outlive any use of the indexes.
 */
#include "editor/versions/BlockDiff.h"

#include "script/ScriptText.h"

#include <vector>

namespace ombrel::editor {

// Number 12 over lines A and B gives 12|A, a newline, then B. A changed number alone therefore
// makes a different block, seen as one deleted and one added.
QString TextBlock::key() const
{
    const QString joined = lines.join(QLatin1Char('\n'));
    return focon ? QString::number(*focon) + QLatin1Char('|') + joined : joined;
}

QList<TextBlock> blocksOf(const QString &stored)
{
    QString text = stored;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Pairs go first: a lone pass over carriage returns would turn each pair into two line ends
    // and split blocks at false blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const script::LoadedScript loaded = script::readScriptText(text);
    const QStringList lines = loaded.text.split(QLatin1Char('\n'));
    QList<TextBlock> blocks;
    int tag = 0;
    bool open = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) {
            open = false;
            continue;
        }
        if (!open) {
            TextBlock block;
            while (tag < loaded.focon.size() && loaded.focon[tag].line < i)
                ++tag;
            if (tag < loaded.focon.size() && loaded.focon[tag].line == i)
                block.focon = loaded.focon[tag].value;
            blocks << block;
            open = true;
        }
        blocks.back().lines << lines[i];
    }
    return blocks;
}

QList<BlockOp> diffBlocks(const QList<TextBlock> &before, const QList<TextBlock> &after)
{
    QStringList a, b;
    for (const TextBlock &block : before)
        a << block.key();
    for (const TextBlock &block : after)
        b << block.key();
    int start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start])
        ++start;
    int endA = int(a.size()), endB = int(b.size());
    // Stopping at the common prefix keeps a block from being matched twice: for X X against X, the
    // prefix already used the only X of the second list.
    while (endA > start && endB > start && a[endA - 1] == b[endB - 1]) {
        --endA;
        --endB;
    }
    QList<BlockOp> ops;
    for (int i = 0; i < start; ++i)
        ops << BlockOp{BlockOp::Same, i, i};

    // The table spans only the changed middle of the script. Past the cap
    // (a stored file far from the current script) the middle is given as
    // deleted whole, then added, rather than taking gigabytes.
    const int m = endA - start, n = endB - start;
    // The sizes are widened before multiplying, since two middles of 50000 blocks would overflow
    // an int. Two of 4999 fill the cap exactly and still get a table.
    if ((std::size_t(m) + 1) * (std::size_t(n) + 1) > maxTable) {
        for (int k = 0; k < m; ++k)
            ops << BlockOp{BlockOp::Deleted, start + k, -1};
        for (int k = 0; k < n; ++k)
            ops << BlockOp{BlockOp::Added, -1, start + k};
        for (int k = 0; k < int(a.size()) - endA; ++k)
            ops << BlockOp{BlockOp::Same, endA + k, endB + k};
        return ops;
    }
    const std::size_t width = std::size_t(n) + 1;
    std::vector<quint32> table((std::size_t(m) + 1) * width, 0);
    // Entry (i, j) is the length of the longest common subsequence of what remains from i and j.
    // The extra row and column stay 0 as the end case, and filling runs backwards because each
    // entry needs those after it. For A B against B C, the walk deletes A, keeps B and adds C.
    auto at = [&](int i, int j) -> quint32 & { return table[std::size_t(i) * width + std::size_t(j)]; };
    for (int i = m - 1; i >= 0; --i)
        for (int j = n - 1; j >= 0; --j)
            at(i, j) = a[start + i] == b[start + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    int i = 0, j = 0;
    while (i < m && j < n) {
        if (a[start + i] == b[start + j]) {
            ops << BlockOp{BlockOp::Same, start + i, start + j};
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ops << BlockOp{BlockOp::Deleted, start + i, -1};
            ++i;
        } else {
            ops << BlockOp{BlockOp::Added, -1, start + j};
            ++j;
        }
    }
    for (; i < m; ++i)
        ops << BlockOp{BlockOp::Deleted, start + i, -1};
    for (; j < n; ++j)
        ops << BlockOp{BlockOp::Added, -1, start + j};
    for (int k = 0; k < int(a.size()) - endA; ++k)
        ops << BlockOp{BlockOp::Same, endA + k, endB + k};
    return ops;
}

} // namespace ombrel::editor
