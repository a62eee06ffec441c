#include "editor/changes/LineDiff.h"

#include "script/Parser.h"

#include <QHash>
#include <vector>

namespace ombrel::editor {

namespace {

// Myers' greedy search over the middle parts; the reach of every round is
// kept for the way back. Empty when the limit is reached.
std::optional<QList<DiffStep>> middleScript(const QStringList &a, int a0, int n, const QStringList &b, int b0, int m,
                                            int maxEdits)
{
    const int limit = std::min(n + m, maxEdits);
    const int offset = limit + 1;
    std::vector<int> v(std::size_t(2 * limit + 3), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x;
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
        const std::vector<int> &prev = trace[std::size_t(d)];
        const int k = x - y;
        const bool down = k == -d || (k != d && prev[std::size_t(k - 1 + offset)] < prev[std::size_t(k + 1 + offset)]);
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = prev[std::size_t(prevK + offset)];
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

QHash<QString, int> bigrams(const QString &s)
{
    QHash<QString, int> out;
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        ++out[s.mid(i, 2)];
    return out;
}

} // namespace

QList<DiffStep> diffLines(const QStringList &a, const QStringList &b, int maxEdits)
{
    int start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start])
        ++start;
    int end = 0;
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
    const QHash<QString, int> x = bigrams(a.toLower()), y = bigrams(b.toLower());
    int total = 0, shared = 0;
    for (auto it = x.begin(); it != x.end(); ++it) {
        total += it.value();
        shared += std::min(it.value(), y.value(it.key()));
    }
    for (int count : y)
        total += count;
    return total > 0 && 2.0 * shared / total >= 0.4;
}

} // namespace ombrel::editor
