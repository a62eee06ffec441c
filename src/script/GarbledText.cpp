/*
 * Walks a line by UTF-16 code unit, with plain range tests ahead of the Unicode lookups, and
 * judges a surrogate pair as one code point.
 */
#include "script/GarbledText.h"

#include <QChar>

namespace ombrel::script {

bool looksBinary(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c >= 0x20 && c < 0x7f)
            continue;
        if (c < 0x20)
            return c != u'\t';
        // 0x7f to 0x9f are DEL and the C1 controls.
        if (c < 0xa0 || c == 0xfffd)
            return true;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == line.size() || !QChar::isLowSurrogate(line[i + 1].unicode()))
                return true;
            const char32_t u = QChar::surrogateToUcs4(c, line[i + 1].unicode());
            // Without this step the next pass would meet the low half alone and call a valid pair
            // binary.
            ++i;
            if (QChar::category(u) == QChar::Other_NotAssigned || QChar::isNonCharacter(u))
                return true;
            continue;
        }
        if (QChar::isLowSurrogate(c) || QChar::category(c) == QChar::Other_NotAssigned || QChar::isNonCharacter(c))
            return true;
    }
    return false;
}

} // namespace ombrel::script
