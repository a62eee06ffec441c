/*
 * Indexes the blocks of a script by text, FOCON number and seq, then looks old marks up in those
 * indexes. soughtOf reduces a JSON mark to the same three keys, and find tries number, text and
 * seq in that order, with nearest choosing among several blocks. The locator keeps a reference to
 * the blocks, so they must outlive it and stay unchanged.
 */
#include "files/MarkLocate.h"

#include "services/JsonRead.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace ombrel::files {

using script::Kind;

namespace {

std::optional<int> intAt(const Json &mark, const char *key)
{
    if (!mark.is_object())
        return std::nullopt;
    const auto it = mark.find(key);
    return it == mark.end() ? std::nullopt : integerOf<int>(*it);
}

} // namespace

QStringList markedLines(const script::Block &block)
{
    return block.kind == Kind::Tira ? QStringList{QStringLiteral("[TIRA]")} : block.text;
}

MarkSought soughtOf(const Json &mark)
{
    MarkSought sought;
    sought.focon = intAt(mark, "focon");
    sought.seq = intAt(mark, "seq");
    QStringList lines;
    if (mark.is_object() && mark.contains("text") && mark["text"].is_array())
        for (const Json &line : mark["text"])
            if (line.is_string())
                lines << QString::fromStdString(line.get<std::string>());
    // Must be joined as the constructor joins a block's lines, since find compares the two as
    // whole strings.
    sought.text = lines.join(QLatin1Char('\n'));
    return sought;
}

MarkLocator::MarkLocator(const script::Blocks &blocks) : m_blocks(blocks)
{
    for (int i = 0; i < blocks.size(); ++i) {
        const script::Block &b = blocks[i];
        if (b.kind != Kind::Sub && b.kind != Kind::Tira && b.kind != Kind::Hidden)
            continue;
        m_byText[markedLines(b).join(QLatin1Char('\n'))] << i;
        if (b.code)
            m_byFocon[*b.code] << i;
        if (b.seq && !m_bySeq.contains(*b.seq))
            m_bySeq.insert(*b.seq, i);
    }
}

int MarkLocator::nearest(const QList<int> &indexes, const std::optional<int> &seq) const
{
    // The list must not be empty; find passes only lists with at least one index.
    int choice = indexes.first();
    for (int i : indexes) {
        const auto &mine = m_blocks[choice].seq;
        const auto &theirs = m_blocks[i].seq;
        // Only a strictly nearer block wins, so a tie keeps the earlier one: for seq 10, blocks
        // numbered 8 and 12 give 8.
        if (seq && mine && theirs && std::abs(*theirs - *seq) < std::abs(*mine - *seq))
            choice = i;
    }
    return choice;
}

std::optional<MarkFound> MarkLocator::find(const MarkSought &mark) const
{
    const auto sameText = m_byText.constFind(mark.text);
    if (mark.focon) {
        if (const auto numbered = m_byFocon.constFind(*mark.focon); numbered != m_byFocon.constEnd()) {
            QList<int> equal;
            if (sameText != m_byText.constEnd())
                for (int i : *numbered)
                    if (sameText->contains(i))
                        equal << i;
            if (!equal.isEmpty())
                return MarkFound{nearest(equal, mark.seq), false};
            // The number outranks the text: this block is returned as changed even when another
            // block still has the mark's exact text.
            return MarkFound{nearest(*numbered, mark.seq), true};
        }
    }
    if (sameText != m_byText.constEnd())
        return MarkFound{nearest(*sameText, mark.seq), false};
    if (mark.seq)
        if (const auto same = m_bySeq.constFind(*mark.seq); same != m_bySeq.constEnd())
            return MarkFound{*same, true};
    return std::nullopt;
}

} // namespace ombrel::files
