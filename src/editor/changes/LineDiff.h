#pragma once
// Line comparison for the change margin and the comparisons: the shortest
// edit script between two lists of lines, and whether two lines are close
// enough to count as one line changed.
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::editor {

struct DiffStep {
    enum Kind { Same, Removed, Added };
    Kind kind = Same;
    int oldIndex = -1;
    int newIndex = -1;
    bool operator==(const DiffStep &) const = default;
};

// Common start and end first, then the shortest edit script of the middle;
// past `maxEdits` edits the middle is given as removed whole, then added.
QList<DiffStep> diffLines(const QStringList &before, const QStringList &after, int maxEdits = 2000);

// Equal, or (unless exactly one is a [TIRA]) sharing at least 0.4 of their
// adjacent-letter pairs, case ignored.
bool similarLines(const QString &a, const QString &b);

} // namespace ombrel::editor
