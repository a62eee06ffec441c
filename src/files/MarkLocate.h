#pragma once
// Finding the surtitle a rehearsal mark was made on in today's text, after
// the script has been edited: by its FOCON number, by its unchanged text,
// or by its 5-by-5 number.
#include "script/Block.h"
#include "services/Json.h"

#include <QHash>
#include <optional>

namespace ombrel::files {

// What a mark remembers of its surtitle.
struct MarkSought {
    std::optional<int> focon;
    std::optional<int> seq;
    QString text;   // the lines joined by line feeds; "[TIRA]" for a TIRA
};
MarkSought soughtOf(const Json &mark);

struct MarkFound {
    int block = -1;          // index into the blocks
    bool changed = false;    // found by its number, its text differs
    bool operator==(const MarkFound &) const = default;
};

// The candidates of one parse, ready for many marks.
class MarkLocator {
public:
    explicit MarkLocator(const script::Blocks &blocks);
    std::optional<MarkFound> find(const MarkSought &mark) const;

private:
    // Among `indexes` (in text order), the one nearest the mark's number.
    int nearest(const QList<int> &indexes, const std::optional<int> &seq) const;

    const script::Blocks &m_blocks;
    QHash<QString, QList<int>> m_byText;
    QHash<int, QList<int>> m_byFocon;
    QHash<int, int> m_bySeq;   // the first block with the number
};

// The block's lines as a mark keeps them: ["[TIRA]"] for a TIRA.
QStringList markedLines(const script::Block &block);

} // namespace ombrel::files
