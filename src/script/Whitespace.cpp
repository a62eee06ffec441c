/*
 * Tests and trims lines by isWhite; the trimmed results are views into the caller's text, which
 * must outlive them.
 */
#include "Whitespace.h"

namespace ombrel::script {

// An empty line counts as blank.
bool isBlank(QStringView line)
{
    for (QChar c : line)
        if (!isWhite(c))
            return false;
    return true;
}

QStringView trimmedEnd(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && isWhite(s[n - 1]))
        --n;
    return s.first(n);
}

QStringView trimmedStart(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isWhite(s[i]))
        ++i;
    return s.sliced(i);
}

QStringView trimmed(QStringView s) { return trimmedStart(trimmedEnd(s)); }

} // namespace ombrel::script
