/*
 * Searches a folded copy of the text, in which each unit remembers the original position it came
 * from. Queries are folded the same way, found by plain comparison, checked for whole letters and
 * for the scope, and mapped back to original positions. Those positions never descend, which lets
 * the stepping searches find their starting unit by binary search.
 */
#include "editor/find/FindMatches.h"

#include <optional>

namespace ombrel::editor {

FindText::FindText(const QString &text, bool matchCase) : m_case(matchCase), m_length(int(text.size()))
{
    m_folded.reserve(text.size());
    m_origin.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            m_folded += m_case ? c : c.toLower();
            m_origin << int(i);
            continue;
        }
        // A surrogate pair decomposes as one character.
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Every unit of the piece gets the same origin: "é" at 3 becomes "e" and an accent, both
        // with origin 3.
        QString piece = text.mid(i, n).normalized(QString::NormalizationForm_D);
        if (!m_case)
            piece = piece.toLower();
        for (QChar d : piece) {
            m_folded += d;
            m_origin << int(i);
        }
        i += n - 1;
    }
}

QString FindText::folded(const QString &s) const
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    return m_case ? d : d.toLower();
}

// `query` must be folded already and not empty, as the end check reads the unit before `end`.
bool FindText::matchesAt(const QString &query, qsizetype at) const
{
    const qsizetype end = at + query.size();
    if (end > m_folded.size() || QStringView(m_folded).sliced(at, query.size()) != query)
        return false;
    // A match starts and ends on whole letters: never inside a decomposed
    // letter, never before an accent that belongs to the letter it ends on.
    if (at > 0 && m_origin[at] == m_origin[at - 1])
        return false;
    // For the query "e", a precomposed "é" fails on equal origins; one written as letter plus
    // accent has two origins and fails on isMark().
    if (end < m_folded.size() && (m_origin[end] == m_origin[end - 1] || m_folded[end].isMark()))
        return false;
    return true;
}

QList<TextRange> FindText::all(const QString &query, int limit) const
{
    QList<TextRange> out;
    const QString q = folded(query);
    if (q.isEmpty())
        return out;
    qsizetype at = 0;
    while ((at = m_folded.indexOf(q, at)) >= 0) {
        if (matchesAt(q, at) && inScope(m_origin[at], at + q.size() < m_folded.size() ? m_origin[at + q.size()] : m_length)) {
            const qsizetype end = at + q.size();
            // The end is the origin of the unit after the match, or the text's length: "é" in
            // "café" gives 3 to 4.
            out.append({m_origin[at], end < m_folded.size() ? m_origin[end] : m_length});
            if (limit >= 0 && out.size() >= limit)
                break;
            // Matches do not overlap: "aa" occurs once in "aaa".
            at = end;
        } else {
            ++at;
        }
    }
    return out;
}

std::optional<TextRange> FindText::next(const QString &query, int from) const
{
    const QString q = folded(query);
    if (q.isEmpty())
        return std::nullopt;
    // The first folded unit at or after `from`.
    qsizetype at = std::lower_bound(m_origin.begin(), m_origin.end(), from) - m_origin.begin();
    while ((at = m_folded.indexOf(q, at)) >= 0) {
        if (matchesAt(q, at) && inScope(m_origin[at], at + q.size() < m_folded.size() ? m_origin[at + q.size()] : m_length)) {
            const qsizetype end = at + q.size();
            return TextRange{m_origin[at], end < m_folded.size() ? m_origin[end] : m_length};
        }
        ++at;
    }
    return std::nullopt;
}

std::optional<TextRange> FindText::previous(const QString &query, int to) const
{
    const QString q = folded(query);
    if (q.isEmpty())
        return std::nullopt;
    // The last place where a match can still end by `to`: in plain text, 10 with a 3-letter query
    // gives 7. A negative result skips the loop, which matters because lastIndexOf() counts
    // negative positions from the end.
    qsizetype at = std::lower_bound(m_origin.begin(), m_origin.end(), to) - m_origin.begin() - q.size();
    for (; at >= 0; --at) {
        at = m_folded.lastIndexOf(q, at);
        if (at < 0)
            break;
        if (matchesAt(q, at) && inScope(m_origin[at], at + q.size() < m_folded.size() ? m_origin[at + q.size()] : m_length))
            return TextRange{m_origin[at], at + q.size() < m_folded.size() ? m_origin[at + q.size()] : m_length};
    }
    return std::nullopt;
}

bool FindText::inScope(int from, int to) const
{
    // No scope admits everything, but a scope with an empty list admits nothing.
    if (!m_scope)
        return true;
    // The last range starting at or before the match.
    auto it = std::upper_bound(m_scope->begin(), m_scope->end(), from,
                               [](int at, const TextRange &r) { return at < r.from; });
    if (it == m_scope->begin())
        return false;
    --it;
    // With ranges 0 to 10 and 20 to 30, a match at 8 to 12 picks the first and fails.
    return to <= it->to;
}

bool FindText::same(const QString &selected, const QString &query) const
{
    return !query.isEmpty() && folded(selected) == folded(query);
}

} // namespace ombrel::editor
