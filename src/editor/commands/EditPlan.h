#pragma once
// What an editing command does to the text, worked out from the text alone:
// replacements, where the cursor goes, what the status bar says. The
// workspace applies a plan as one undo step.
#include <QList>
#include <QString>

namespace ombrel::editor {

struct Replacement {
    int from = 0;
    int to = 0;
    QString text;
    friend bool operator==(const Replacement &, const Replacement &) = default;
};

struct Selection {
    int anchor = 0;
    int position = 0;
    static Selection at(int p) { return {p, p}; }
    int start() const { return std::min(anchor, position); }
    int end() const { return std::max(anchor, position); }
    bool empty() const { return anchor == position; }
    friend bool operator==(const Selection &, const Selection &) = default;
};

struct EditPlan {
    // Applied in this order, each in the text as the ones before left it.
    QList<Replacement> edits;
    // Selections after the edits; none keeps the editor's own.
    QList<Selection> selections;
    QString status;
    // The key does what it does by default.
    bool fallThrough = false;

    static EditPlan passOn() { EditPlan p; p.fallThrough = true; return p; }
    static EditPlan say(const QString &status) { EditPlan p; p.status = status; return p; }
    bool changesText() const { return !edits.isEmpty(); }
};

// `edit` of `text` narrowed to the part that really changes, so that anchors
// on the lines it leaves alone stay untouched.
Replacement narrowed(const QString &text, Replacement edit);

// `text` with the plan's edits applied.
QString applied(QString text, const QList<Replacement> &edits);

} // namespace ombrel::editor
