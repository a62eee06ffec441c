/*
 * Turns block kinds into their stored names and finds blocks by line with a binary search, which
 * needs the blocks sorted by start line.
 */
#include "script/Block.h"
#include <algorithm>

namespace ombrel::script {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Sub: return QStringLiteral("sub");
    case Kind::Tira: return QStringLiteral("tira");
    case Kind::Hidden: return QStringLiteral("hidden");
    case Kind::Note: break;
    }
    return QStringLiteral("note");
}

int blockAtOrAbove(int line, const Blocks &blocks)
{
    auto after = std::upper_bound(blocks.cbegin(), blocks.cend(), line,
                                  [](int l, const Block &b) { return l < b.start; });
    return int(after - blocks.cbegin()) - 1;
}

int blockAt(int line, const Blocks &blocks)
{
    const int i = blockAtOrAbove(line, blocks);
    return i >= 0 && line <= blocks[i].end ? i : -1;
}

} // namespace ombrel::script
