/*
 * Returns fixed example surtitles by number of lines, and joins them into one script.
 */
#include "presentation/console/config/SampleSurtitles.h"

namespace ombrel::presentation {

QStringList sampleSurtitle(int lines)
{
    switch (lines) {
    case 1: return {QStringLiteral("O amor é um pássaro rebelde!")};
    case 3:
        return {QStringLiteral("Se tu não me amas, eu amo-te;"), QStringLiteral("e se eu te amo,"),
                QStringLiteral("toma cuidado contigo!")};
    default: break;
    }
    // Reached for 2 and for other numbers without a case, so 0 or 7 also gives two lines.
    return {QStringLiteral("- Onde vais, Carmen?"), QStringLiteral("- Aonde me levar o coração.")};
}

QString sampleScript()
{
    QStringList blocks;
    for (int n = 1; n <= 3; ++n)
        blocks << sampleSurtitle(n).join(QLatin1Char('\n'));
    // The result has eight lines: six of text and two blank.
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

} // namespace ombrel::presentation
