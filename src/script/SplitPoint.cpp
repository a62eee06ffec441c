/*
 * Finds where one surtitle divides by counting its lines and, when their number is odd, looking
 * for a space in the middle one.
 */
#include "script/SplitPoint.h"

#include <cstdlib>

namespace ombrel::script {

std::optional<TextPoint> splitPoint(const Block &block)
{
    QList<int> lines;   // indexes into raw
    for (int i = 0; i < block.raw.size(); ++i)
        if (!block.raw[i].startsWith(QLatin1Char('#')))
            lines << i;
    const int n = int(lines.size());
    if (n == 0)
        return std::nullopt;
    // Of four counted lines, the third starts the second half.
    if (n % 2 == 0)
        return TextPoint{block.start + lines[n / 2], 0};

    const int middle = lines[(n - 1) / 2];
    QString text = block.raw[middle];
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    const int half = int(text.size()) / 2;
    int best = -1;
    // The bounds keep a character on both sides of the space. On a tie the earlier space wins: "aa
    // b cc" divides at 2, not 4.
    for (int i = 1; i <= text.size() - 2; ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - half) < std::abs(best - half)))
            best = i;
    if (best >= 0)
        return TextPoint{block.start + middle, best};
    // With three lines and no usable space in the second, the third starts the second half.
    if (n > 1)
        return TextPoint{block.start + lines[(n + 1) / 2], 0};
    return std::nullopt;
}

} // namespace ombrel::script
