/*
 * Picks the anchor that gives a block its number, and keeps anchors in memory, apart for each
 * sort. A line-ordered multimap holds the anchors, and an id map points into it so values change
 * in place.
 */
#include "script/Anchors.h"

namespace ombrel::script {

std::optional<Anchor> chooseAnchor(const QList<Anchor> &anchors)
{
    std::optional<Anchor> chosen;
    for (const Anchor &a : anchors) {
        // With stale at 0, fresh at 8 and fresh at 3, the choice goes 0, 8, 3; a full tie keeps
        // the one listed first.
        if (!chosen || (chosen->stale && !a.stale)
            || (chosen->stale == a.stale && a.position < chosen->position))
            chosen = a;
    }
    return chosen;
}

void LineAnchors::add(NumSort sort, int line, int value, int position, bool stale)
{
    Sorted &s = of(sort);
    const int id = m_nextId++;
    // Multimap iterators stay valid as others are inserted, so the id can lead straight to its
    // anchor.
    s.byId[id] = s.byLine.emplace(line, Anchor{id, line, position, stale, value});
}

QList<Anchor> LineAnchors::anchorsOn(NumSort sort, int first, int last) const
{
    QList<Anchor> found;
    const auto &byLine = of(sort).byLine;
    for (auto it = byLine.lower_bound(first); it != byLine.end() && it->first <= last; ++it)
        found.append(it->second);
    return found;
}

void LineAnchors::setAnchorValue(NumSort sort, int id, int value)
{
    Sorted &s = of(sort);
    if (const auto it = s.byId.find(id); it != s.byId.end())
        it->second->second.value = value;
}

std::optional<int> LineAnchors::lineNumber(NumSort sort, int line) const
{
    const auto &numbers = of(sort).lineNumbers;
    const auto it = numbers.find(line);
    return it == numbers.end() ? std::nullopt : std::optional<int>(it->second);
}

void LineAnchors::setLineNumber(NumSort sort, int line, int value) { of(sort).lineNumbers[line] = value; }

// Both maps are emptied together, so no id keeps an iterator to a removed anchor.
void LineAnchors::clear(NumSort sort) { of(sort) = {}; }

} // namespace ombrel::script
