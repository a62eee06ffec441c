#pragma once
// What the change margin shows: the lines of the current text that differ
// from a reference text, found by comparing their non-blank lines with the
// start of each block marked, so joins and splits show too.
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::editor {

struct LineChange {
    enum Type { Add, Mod, Del };
    Type type = Add;
    int line = 0;              // in the current text
    QString before;            // Mod: the old text
    bool wasStart = false;     // Mod: the old line started a block
    bool isStart = false;      // Mod: the line starts a block now
    QStringList deleted;       // old lines removed at this place
    QList<bool> deletedStarts; // each of them started a block (a blank line stood before it)
    QList<int> deletedFrom;    // each one's line in the reference
    bool delTop = false;       // they stood above the line
    bool delBelow = false;     // they stood below it
    bool operator==(const LineChange &) const = default;
};

QList<LineChange> lineChanges(const QString &reference, const QString &current);

} // namespace ombrel::editor
