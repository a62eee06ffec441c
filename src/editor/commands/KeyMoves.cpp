/*
 * Works out cursor moves from the text and selection alone. One function steps through the header
 * block's lines and out below it, the other goes to a neighbouring line's start. Both pass the key
 * on when the cursor is not where they apply.
 */
#include "editor/commands/KeyMoves.h"

#include "editor/commands/TextLines.h"
#include "script/Parser.h"
#include "script/Whitespace.h"

namespace ombrel::editor {

EditPlan headerField(const QString &text, Selection sel, bool backwards)
{
    const TextLines t(text);
    const script::Blocks blocks = script::parse(text);
    if (blocks.isEmpty() || !blocks.first().head)
        return EditPlan::passOn();
    const script::Block &head = blocks.first();
    const int line = t.lineOf(sel.position);
    if (line < head.start || line > head.end || t.lineOf(sel.anchor) < head.start || t.lineOf(sel.anchor) > head.end)
        return EditPlan::passOn();
    const int target = backwards ? line - 1 : line + 1;
    EditPlan plan;
    // On the first header line going back gives an empty plan rather than a pass-on, so the key is
    // used up and nothing moves.
    if (target < head.start)
        return plan;
    if (target > head.end) {
        for (int l = head.end + 1; l < t.count(); ++l)
            if (!t.blank(l)) {
                plan.selections.append(Selection::at(t.start(l)));
                return plan;
            }
        if (head.end + 2 < t.count()) {
            plan.selections.append(Selection::at(t.start(head.end + 2)));
        } else {
            const int need = head.end + 2 - (t.count() - 1);
            plan.edits.append({int(text.size()), int(text.size()), QString(need, QLatin1Char('\n'))});
            plan.selections.append(Selection::at(int(text.size()) + need));
        }
        return plan;
    }
    const QString &l = t.line(target);
    const int colon = int(l.indexOf(QLatin1Char(':')));
    if (!l.startsWith(QLatin1String("#=")) || colon < 0) {
        plan.selections.append(Selection::at(t.end(target)));
        return plan;
    }
    int value = colon + 1;
    while (value < l.size() && script::isWhite(l.at(value)))
        ++value;
    // The anchor is at the line end and the cursor at the value's start, so typing replaces the
    // value; an empty value gives a plain cursor.
    plan.selections.append({t.end(target), t.start(target) + value});
    return plan;
}

EditPlan dashLineMove(const QString &text, Selection sel, bool down)
{
    if (!sel.empty())
        return EditPlan::passOn();
    const TextLines t(text);
    const int line = t.lineOf(sel.position);
    const int col = sel.position - t.start(line);
    if (col == 0)
        return EditPlan::passOn();
    const QString before = t.line(line).left(col);
    static const QString dashes = QStringLiteral("-\u2013\u2014");
    const bool dash = dashes.contains(before.at(0))
                      && (before.size() == 1 || (before.size() == 2 && before.at(1) == QLatin1Char(' ')));
    if (!dash)
        return EditPlan::passOn();
    // Clamped, so Up on the first line goes to that line's own start.
    const int target = std::clamp(down ? line + 1 : line - 1, 0, t.count() - 1);
    EditPlan plan;
    plan.selections.append(Selection::at(t.start(target)));
    return plan;
}

} // namespace ombrel::editor
