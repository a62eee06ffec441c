#pragma once
// Block comparison of two stored script texts (a version against the
// current text): the surtitles and other runs of non-blank lines, compared
// as whole blocks keyed by their FOCON number and lines.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

namespace ombrel::editor {

struct TextBlock {
    QStringList lines;          // exactly as written
    std::optional<int> focon;   // the FOCON number of its first line
    QString key() const;
    bool operator==(const TextBlock &) const = default;
};

// Byte-order mark and line ends normalised, meta section and number tags
// taken off (score numbers are not compared), then maximal runs of lines
// that are not blank.
QList<TextBlock> blocksOf(const QString &stored);

struct BlockOp {
    enum Kind { Same, Deleted, Added };
    Kind kind = Same;
    int oldIndex = -1;   // Same, Deleted
    int newIndex = -1;   // Same, Added
    bool operator==(const BlockOp &) const = default;
};

// The common prefix and suffix as unchanged, and between them a longest
// common subsequence walk that prefers deleting to adding; a middle whose
// table would pass `maxTable` entries is given as deleted, then added.
constexpr std::size_t maxTable = 25'000'000;
QList<BlockOp> diffBlocks(const QList<TextBlock> &before, const QList<TextBlock> &after);

} // namespace ombrel::editor
