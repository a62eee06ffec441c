#pragma once
// Texts with the cursor written in them, for command tests: "|" is the
// cursor, "[…]" a selection (its anchor at "[").
#include "editor/commands/EditPlan.h"

#include <QString>

namespace ombrel::editor::testing {

struct Marked {
    QString text;
    Selection sel;
};

inline Marked unmark(QString text)
{
    Marked m;
    const int bar = int(text.indexOf(QLatin1Char('|')));
    if (bar >= 0) {
        text.remove(bar, 1);
        m.sel = Selection::at(bar);
    } else {
        const int open = int(text.indexOf(QLatin1Char('[')));
        text.remove(open, 1);
        const int close = int(text.indexOf(QLatin1Char(']')));
        text.remove(close, 1);
        m.sel = {open, close};
    }
    m.text = text;
    return m;
}

// The text after the plan with the cursor (or selection) marked again.
inline QString result(const QString &text, const EditPlan &plan, Selection before)
{
    QString out = applied(text, plan.edits);
    const Selection s = plan.selections.isEmpty() ? before : plan.selections.constFirst();
    if (s.empty())
        return out.insert(s.position, QLatin1Char('|'));
    out.insert(s.end(), s.anchor > s.position ? QLatin1Char('[') : QLatin1Char(']'));
    out.insert(s.start(), s.anchor > s.position ? QLatin1Char(']') : QLatin1Char('['));
    return out;
}

} // namespace ombrel::editor::testing
