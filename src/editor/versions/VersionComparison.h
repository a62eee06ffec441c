#pragma once
// What the comparison with a version shows: the changed blocks with the
// unchanged blocks around them as context, in groups, changed surtitles
// compared word by word.
#include "editor/versions/WordDiff.h"

#include <QList>
#include <optional>

namespace ombrel::editor {

struct ComparisonLine {
    enum Sign { Context, Removed, Added };
    Sign sign = Context;
    std::optional<int> focon;   // on a block's first line only
    QList<WordPiece> pieces;
    QString text() const;
};

// One block as shown; a changed surtitle holds its old and new lines.
struct ComparisonBlock {
    QList<ComparisonLine> lines;
};

// Blocks shown one after the other; a gap of unchanged blocks parts groups.
struct ComparisonGroup {
    QList<ComparisonBlock> blocks;
};

struct VersionComparison {
    int changes = 0;
    QList<ComparisonGroup> groups;
};

// The version's stored text against the current stored text.
VersionComparison compareVersion(const QString &versionText, const QString &currentText);

} // namespace ombrel::editor
