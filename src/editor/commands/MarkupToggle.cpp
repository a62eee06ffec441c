/*
 * Turns each selection into a range on one line, then decides from the runs of stars around or
 * inside it whether to remove markers or add them. All offsets are taken from the original text,
 * which holds because selections are handled from the bottom up. The length changes are noted on
 * the way and added at the end to the selections further down.
 */
#include "editor/commands/MarkupToggle.h"

#include "editor/commands/TextLines.h"

#include <algorithm>
#include <numeric>

namespace ombrel::editor {

namespace {

bool isWordChar(QChar c)
{
    // Combining marks count, so a letter followed by a separate accent does not break the word.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}

bool hasAsciiWordChar(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    });
}

int starsBefore(const QString &line, int at)
{
    int n = 0;
    while (at - n - 1 >= 0 && line.at(at - n - 1) == QLatin1Char('*'))
        ++n;
    return n;
}

int starsAfter(const QString &line, int at)
{
    int n = 0;
    while (at + n < line.size() && line.at(at + n) == QLatin1Char('*'))
        ++n;
    return n;
}

bool matches(int a, int b, Marker marker)
{
    // Stars are counted in runs: 1 is italic, 2 bold, 3 both. Bold therefore needs at least two on
    // each side, and italic an odd number, so "**" alone is not taken for italic.
    return marker == Marker::Bold ? (a >= 2 && b >= 2) : (a % 2 == 1 && b % 2 == 1);
}

} // namespace

std::pair<int, int> wordAt(const QString &line, int position)
{
    int start = position, end = position;
    if (line.isEmpty())
        return {0, 0};
    // At the line's end there is no character to the right, so the one on the left decides the
    // kind of run.
    if (end == line.size() && start > 0)
        --start;
    else
        ++end;
    const QChar first = line.at(start);
    auto same = [first](QChar c) {
        if (isWordChar(first))
            return isWordChar(c);
        if (first.isSpace())
            return c.isSpace();
        return !c.isSpace() && !isWordChar(c);
    };
    while (start > 0 && same(line.at(start - 1)))
        --start;
    while (end < line.size() && same(line.at(end)))
        ++end;
    return {start, end};
}

EditPlan toggleMarker(const QString &text, const QList<Selection> &selections, Marker marker)
{
    const QString m = marker == Marker::Bold ? QStringLiteral("**") : QStringLiteral("*");
    const int ml = int(m.size());
    const TextLines t(text);
    EditPlan plan;
    QList<Selection> out = selections;
    // From the last selection to the first: edits below never move those above.
    QList<int> order(selections.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return selections[a].start() > selections[b].start(); });
    QList<std::pair<int, int>> shifts;   // (selection, change of length)
    for (int idx : order) {
        const Selection sel = selections[idx];
        const int line = t.lineOf(sel.start());
        // A selection over several lines, or on a line starting with "#", gets no edit but stays
        // in the result and still shifts with the edits above it.
        if (t.lineOf(sel.end()) != line || t.line(line).startsWith(QLatin1Char('#')))
            continue;
        const QString &l = t.line(line);
        const int base = t.start(line);
        int from = sel.start() - base, to = sel.end() - base;
        if (from == to) {
            const auto [ws, we] = wordAt(l, from);
            // A run without an ASCII letter, digit or underscore, such as spaces or punctuation,
            // is not taken; the cursor then gets an empty pair of markers.
            if (we > ws && hasAsciiWordChar(QStringView(l).mid(ws, we - ws))) {
                from = ws;
                to = we;
            }
        }
        while (from < to && l.at(from) == QLatin1Char(' '))
            ++from;
        while (to > from && l.at(to - 1) == QLatin1Char(' '))
            --to;
        if (from == to) {
            plan.edits.append({base + from, base + from, m + m});
            // The cursor goes between the two markers, ready for typing.
            out[idx] = Selection::at(base + from + ml);
            shifts.append({idx, 2 * ml});
            continue;
        }
        const QString inner = l.mid(from, to - from);
        if (matches(starsBefore(l, from), starsAfter(l, to), marker)) {
            // The closing marker goes first, so the opening one's offset still holds. In "a **b**
            // c" with "b" at 4 to 5, this deletes 5 to 7, then 2 to 4, and selects 2 to 3.
            plan.edits.append({base + to, base + to + ml, QString()});
            plan.edits.append({base + from - ml, base + from, QString()});
            out[idx] = {base + from - ml, base + to - ml};
            shifts.append({idx, -2 * ml});
        } else if (inner.size() > 2 * ml && matches(starsAfter(inner, 0), starsBefore(inner, int(inner.size())), marker)) {
            // Here the selection includes its markers. The size test above keeps a selection of
            // nothing but markers, like "****", from being emptied.
            plan.edits.append({base + to - ml, base + to, QString()});
            plan.edits.append({base + from, base + from + ml, QString()});
            out[idx] = {base + from, base + to - 2 * ml};
            shifts.append({idx, -2 * ml});
        } else {
            plan.edits.append({base + to, base + to, m});
            plan.edits.append({base + from, base + from, m});
            out[idx] = {base + from + ml, base + to + ml};
            shifts.append({idx, 2 * ml});
        }
    }
    // Each selection moves by the edits made for the selections above it.
    QList<Selection> moved = out;
    // Starts are compared in the original text: making a word bold moves each selection that
    // starts after it by 4.
    for (int i = 0; i < out.size(); ++i)
        for (const auto &[owner, delta] : shifts)
            if (selections[owner].start() < selections[i].start())
                moved[i] = {moved[i].anchor + delta, moved[i].position + delta};
    out = moved;
    plan.selections = out;
    return plan;
}

} // namespace ombrel::editor
