/*
 * Finds which lines of the current text were added, changed or sit next to deletions, measured
 * against a reference text. Both texts are first reduced to their non-blank lines, then diffed,
 * and the steps are walked in runs between equal lines. Within a run, added lines are paired with
 * similar removed ones, and removed lines left over are attached to a nearby current line. The
 * result has one entry per line, in line order.
 */
#include "editor/changes/ChangeMarkers.h"

#include "editor/changes/LineDiff.h"
#include "script/Whitespace.h"

#include <QMap>
#include <optional>

namespace ombrel::editor {

namespace {

constexpr QChar startMark(0x0001);

struct Compared {
    QStringList lines;   // with the start mark on block starts
    QList<int> lineOf;   // their line numbers
};

// "A", blank, "B", "C" gives marked A, marked B and plain C, with line numbers 0, 2 and 3. Several
// blank lines count as one, so adding another between two blocks is no change.
Compared compared(const QString &text)
{
    Compared out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // True at first, so the first non-blank line starts a block even with nothing above it.
    bool previousBlank = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool blank = script::isBlank(lines[i]);
        if (!blank) {
            out.lines << (previousBlank ? startMark + lines[i] : lines[i]);
            out.lineOf << int(i);
        }
        previousBlank = blank;
    }
    return out;
}

QString plainOf(const QString &line)
{
    return line.startsWith(startMark) ? line.mid(1) : line;
}

} // namespace

QList<LineChange> lineChanges(const QString &reference, const QString &current)
{
    const Compared a = compared(reference), b = compared(current);
    const QList<DiffStep> steps = diffLines(a.lines, b.lines);
    QMap<int, LineChange> byLine;   // keyed by the current line
    auto at = [&](int line) -> LineChange & {
        auto it = byLine.find(line);
        if (it == byLine.end()) {
            LineChange c;
            // An unchanged line enters the map just to carry deletions, hence Del; the pairing
            // below overwrites the type for added lines.
            c.type = LineChange::Del;
            c.line = line;
            it = byLine.insert(line, c);
        }
        return *it;
    };

    std::optional<int> lastEqual;   // index into b of the last equal line
    qsizetype i = 0;
    while (i < steps.size()) {
        if (steps[i].kind == DiffStep::Same) {
            lastEqual = steps[i].newIndex;
            ++i;
            continue;
        }
        QList<int> removed, added;
        while (i < steps.size() && steps[i].kind != DiffStep::Same) {
            if (steps[i].kind == DiffStep::Removed)
                removed << steps[i].oldIndex;
            else
                added << steps[i].newIndex;
            ++i;
        }
        // The equal line that ended the run, or none at the end of the text.
        const std::optional<int> after = i < steps.size() ? std::optional<int>(steps[i].newIndex) : std::nullopt;
        // Pair each added line with the next similar removed one.
        QList<int> pairedWith(removed.size(), -1);   // removed position → added index into b
        int from = 0;
        for (int added_b : added) {
            // Compared without the start mark, so a line that merely began or stopped starting a
            // block can still pair, and wasStart and isStart then tell the two apart.
            const QString now = plainOf(b.lines[added_b]);
            int found = -1;
            for (int r = from; r < removed.size(); ++r)
                if (similarLines(plainOf(a.lines[removed[r]]), now)) {
                    found = r;
                    break;
                }
            LineChange &c = at(b.lineOf[added_b]);
            if (found >= 0) {
                pairedWith[found] = added_b;
                // The search goes on after the match, so pairs keep their order and do not cross.
                from = found + 1;
                const QString was = a.lines[removed[found]];
                c.type = LineChange::Mod;
                c.before = plainOf(was);
                c.wasStart = was.startsWith(startMark);
                c.isStart = b.lines[added_b].startsWith(startMark);
            } else {
                c.type = LineChange::Add;
            }
        }
        // Unpaired removed lines go after the added line paired with the
        // latest earlier removed line, or after the last equal line.
        std::optional<int> place = lastEqual;
        // With x, y and z removed and y paired, x goes below the last equal line and z below the
        // line that y became.
        for (int r = 0; r < removed.size(); ++r) {
            if (pairedWith[r] >= 0) {
                place = pairedWith[r];
                continue;
            }
            const QString text = plainOf(a.lines[removed[r]]);
            const bool started = a.lines[removed[r]].startsWith(startMark);
            if (place) {
                LineChange &c = at(b.lineOf[*place]);
                // The three lists grow together, so one index describes the same deleted line in
                // all of them.
                c.deleted << text;
                c.deletedStarts << started;
                c.deletedFrom << a.lineOf[removed[r]];
                c.delBelow = true;
            } else {
                // With nothing before them, the deleted lines go above the run's first added line,
                // or else above the equal line after it.
                const std::optional<int> top = !added.isEmpty() ? std::optional<int>(added.first()) : after;
                // The current text has no non-blank line to carry the deletion, so it is left out.
                if (!top)
                    continue;
                LineChange &c = at(b.lineOf[*top]);
                c.deleted << text;
                c.deletedStarts << started;
                c.deletedFrom << a.lineOf[removed[r]];
                c.delTop = true;
            }
        }
    }
    return byLine.values();
}

} // namespace ombrel::editor
