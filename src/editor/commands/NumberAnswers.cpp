/*
 * Finds the numbers that bound a block, makes the short label a prompt shows for it, and reads
 * what was typed. There are two readers: one rejects whatever is not a plain number, the other
 * takes what it can from the start.
 */
#include "editor/commands/NumberAnswers.h"

#include "script/Anchors.h"
#include "script/Whitespace.h"

namespace ombrel::editor {

QString NumberBounds::text() const
{
    QString t;
    if (lower)
        t += QStringLiteral("maior que ") + QString::number(*lower);
    if (lower && upper)
        t += QStringLiteral(" e ");
    if (upper)
        t += QStringLiteral("menor que ") + QString::number(*upper);
    return t;
}

NumberBounds numberBounds(const script::Blocks &blocks, int index,
                          const std::function<std::optional<int>(const script::Block &)> &numberOf)
{
    NumberBounds b;
    // The search goes outwards and stops at the first number found; a numbered block for which
    // `numberOf` gives none is passed over.
    for (int i = index - 1; i >= 0 && !b.lower; --i)
        if (blocks[i].numbered())
            b.lower = numberOf(blocks[i]);
    for (int i = index + 1; i < blocks.size() && !b.upper; ++i)
        if (blocks[i].numbered())
            b.upper = numberOf(blocks[i]);
    return b;
}

QString blockLabel(const script::Block &block)
{
    if (block.kind == script::Kind::Tira)
        return QStringLiteral("[TIRA]");
    QString label;
    for (const QString &line : block.raw) {
        // Lines are tried in order: a "#!" line gives its text, other "#" lines are skipped, and
        // the first plain line is taken whole.
        if (line.startsWith(QLatin1String("#!"))) {
            label = script::trimmedStart(QStringView(line).mid(2)).toString();
            break;
        }
        if (!line.startsWith(QLatin1Char('#'))) {
            label = line;
            break;
        }
    }
    if (label.size() > 40)
        label = script::trimmedEnd(QStringView(label).left(40)).toString() + QStringLiteral("…");
    return label;
}

std::optional<int> strictNumber(const QString &answer)
{
    const QString t = script::trimmed(answer).toString();
    // "0" is accepted but "07" is not.
    if (t.isEmpty() || (t.size() > 1 && t.startsWith(QLatin1Char('0'))))
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Checked before the narrowing to int; `ok` is false when the digits overflow even 64 bits.
    if (!ok || v > script::maxNumber)
        return std::nullopt;
    return int(v);
}

std::optional<int> leadingNumber(const QString &answer)
{
    int i = 0;
    while (i < answer.size() && script::isWhite(answer.at(i)))
        ++i;
    bool negative = false;
    if (i < answer.size() && (answer.at(i) == QLatin1Char('+') || answer.at(i) == QLatin1Char('-'))) {
        negative = answer.at(i) == QLatin1Char('-');
        ++i;
    }
    const int digits = i;
    long long v = 0;
    while (i < answer.size() && answer.at(i) >= QLatin1Char('0') && answer.at(i) <= QLatin1Char('9')) {
        // Capped at every digit, so a very long run of digits stays at the maximum instead of
        // overflowing.
        v = std::min<long long>(v * 10 + (answer.at(i).unicode() - '0'), script::maxNumber);
        ++i;
    }
    // No digits, as in "" or "-", is no answer, while "12abc" gives 12.
    if (i == digits)
        return std::nullopt;
    return int(negative ? -v : v);
}

int nearestNumber(const QList<int> &numbers, long long asked)
{
    int best = -1;
    for (int i = 0; i < numbers.size(); ++i) {
        if (best < 0) {
            best = i;
            continue;
        }
        const long long d = std::llabs(numbers[i] - asked), bd = std::llabs(numbers[best] - asked);
        // For 20 and 10 with 15 asked both are 5 away, and 10 wins; equal numbers keep the earlier
        // index.
        if (d < bd || (d == bd && numbers[i] < numbers[best]))
            best = i;
    }
    return best;
}

} // namespace ombrel::editor
