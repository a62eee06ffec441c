#pragma once
// The texts and answers of the numbering prompts: bounds, labels, reading a
// typed number, choosing the surtitle nearest to a number.
#include "script/Block.h"

#include <QList>
#include <QString>
#include <optional>

namespace ombrel::editor {

struct NumberBounds {
    std::optional<int> lower, upper;
    QString text() const;   // "maior que 15 e menor que 20"
};

// Bounds for the block at `index` among the blocks that have a number of
// the sort (`numberOf` gives it).
NumberBounds numberBounds(const script::Blocks &blocks, int index,
                          const std::function<std::optional<int>(const script::Block &)> &numberOf);

// "[TIRA]", or the first text or hidden line without "#!", cut to 40.
QString blockLabel(const script::Block &block);

// A non-negative decimal written without sign or leading zeros; spaces
// around allowed.
std::optional<int> strictNumber(const QString &answer);
// A decimal read from the start (spaces and a sign allowed, the rest ignored).
std::optional<int> leadingNumber(const QString &answer);

// Index into `numbers` of the one nearest `asked` (ties: the smaller number;
// all equal: the first). -1 for an empty list.
int nearestNumber(const QList<int> &numbers, long long asked);

} // namespace ombrel::editor
