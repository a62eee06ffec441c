#include "script/BlockCache.h"

namespace ombrel::script {

void BlockCache::clear()
{
    m_entries.clear();
    m_script.clear();
    m_check = nullptr;
    m_reused = 0;
}

BlockCache::Entry *BlockCache::entryOf(const Block &block, qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    Entry &e = m_entries[index];
    // A block of the last parse shares its lines' storage with its entry:
    // the comparison costs nothing then.
    return !e.lines.isNull() && e.block.start == block.start && e.block.raw == block.raw ? &e : nullptr;
}

} // namespace ombrel::script
