/*
 * Compares two lists of strings and gives the steps that turn one into the other, and judges
 * whether two lines are alike. diffLines() strips the common start and end, hands the rest to
 * middleScript(), and joins the three parts in order, with indices into the full lists.
 * similarLines() is separate and compares letter pairs from bigrams().
 */
#include "editor/changes/LineDiff.h"

#include "script/Parser.h"

#include <algorithm>
#include <vector>

namespace ombrel::editor {

namespace {

// Myers' greedy search over the middle parts; the reach of every round is
// kept for the way back. Empty when the limit is reached.
std::optional<QList<DiffStep>> middleScript(const QStringList &a, int a0, int n, const QStringList &b, int b0, int m,
                                            int maxEdits)
{
    // v holds the furthest x reached on each diagonal k = x - y, shifted by offset so that k can
    // be negative. The spare cell at either end lets k - 1 and k + 1 be read at the limit.
    const int limit = std::min(n + m, maxEdits);
    const int offset = limit + 1;
    std::vector<int> v(std::size_t(2 * limit + 3), 0);
    // Round d only reads diagonals -d-1 … d+1 of the one before: that band is all the way back needs.
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        // The bands grow by two cells a round, so maxEdits bounds memory too: 2000 rounds keep
        // about four million ints.
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (int k = -d; k <= d; k += 2) {
            int x;
            // Extends whichever neighbour reached further. From k + 1 a line of b is added and x
            // stays; from k - 1 a line of a is removed and x grows by one.
            if (k == -d || (k != d && v[std::size_t(k - 1 + offset)] < v[std::size_t(k + 1 + offset)]))
                x = v[std::size_t(k + 1 + offset)];
            else
                x = v[std::size_t(k - 1 + offset)] + 1;
            int y = x - k;
            while (x < n && y < m && a[a0 + x] == b[b0 + y])
                ++x, ++y;
            v[std::size_t(k + offset)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return std::nullopt;
    QList<DiffStep> steps;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int> &band = trace[std::size_t(d)];
        auto prev = [&](int k) { return band[std::size_t(k + d + 1)]; };
        const int k = x - y;
        // Must repeat the forward choice exactly, ties included, or the way back would leave the
        // path that was found. For x, y against y, z it yields added z, same y, removed x, which
        // the reversal puts in order.
        const bool down = k == -d || (k != d && prev(k - 1) < prev(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = prev(prevK);
        const int prevY = prevX - prevK;
        while (x > prevX + (down ? 0 : 1) && y > prevY + (down ? 1 : 0)) {
            --x, --y;
            steps.append({DiffStep::Same, a0 + x, b0 + y});
        }
        if (down)
            steps.append({DiffStep::Added, -1, b0 + (--y)});
        else
            steps.append({DiffStep::Removed, a0 + (--x), -1});
    }
    while (x > 0 && y > 0) {
        --x, --y;
        steps.append({DiffStep::Same, a0 + x, b0 + y});
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// Adjacent-letter pairs as sorted numbers: a multiset compared by merging.
std::vector<quint32> bigrams(const QString &s)
{
    std::vector<quint32> out;
    if (s.size() < 2)
        return out;
    out.reserve(std::size_t(s.size() - 1));
    // One UTF-16 unit in the high half and the next in the low half; repeats are kept, so "abab"
    // gives ab twice and ba once.
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        out.push_back(quint32(s[i].unicode()) << 16 | s[i + 1].unicode());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

QList<DiffStep> diffLines(const QStringList &a, const QStringList &b, int maxEdits)
{
    int start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start])
        ++start;
    int end = 0;
    // Bounded by what the common start left over, so no line is counted twice: for one x against
    // two, start is 1, end is 0 and one x is added.
    while (end < a.size() - start && end < b.size() - start && a[a.size() - 1 - end] == b[b.size() - 1 - end])
        ++end;
    QList<DiffStep> steps;
    for (int i = 0; i < start; ++i)
        steps.append({DiffStep::Same, i, i});
    const int n = int(a.size()) - start - end, m = int(b.size()) - start - end;
    if (const auto middle = middleScript(a, start, n, b, start, m, maxEdits)) {
        steps += *middle;
    } else {
        for (int i = 0; i < n; ++i)
            steps.append({DiffStep::Removed, start + i, -1});
        for (int j = 0; j < m; ++j)
            steps.append({DiffStep::Added, -1, start + j});
    }
    for (int i = 0; i < end; ++i)
        steps.append({DiffStep::Same, int(a.size()) - end + i, int(b.size()) - end + i});
    return steps;
}

bool similarLines(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (script::isTiraLine(a) != script::isTiraLine(b))
        return false;
    const std::vector<quint32> x = bigrams(a.toLower()), y = bigrams(b.toLower());
    const std::size_t total = x.size() + y.size();
    std::size_t shared = 0;
    for (std::size_t i = 0, j = 0; i < x.size() && j < y.size();) {
        if (x[i] == y[j])
            ++shared, ++i, ++j;
        else if (x[i] < y[j])
            ++i;
        else
            ++j;
    }
    // Twice the shared pairs over all pairs: "casa" and "caso" share 2 of 3 + 3, giving 0.67. Two
    // different one-letter lines have no pairs and count as unlike, without a division by zero.
    return total > 0 && 2.0 * double(shared) / double(total) >= 0.4;
}

} // namespace ombrel::editor
