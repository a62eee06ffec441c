/*
 * Rewrites hyphens that open a speech as an en dash and one space, copying the stretches between
 * them unchanged.
 */
#include "script/Dashes.h"
#include "script/Whitespace.h"

namespace ombrel::script {

namespace {
constexpr char16_t enDash = 0x2013;
}

QString normaliseDashes(const QString &line)
{
    const qsizetype n = line.size();
    QString out;
    qsizetype i = 0;
    if (n > 0 && (line[0] == u'-' || line[0] == QChar(enDash))) {
        i = 1;
        while (i < n && isWhite(line[i]))
            ++i;
        out = QStringLiteral("\u2013 ");
    }
    qsizetype copied = i;
    for (; i < n; ++i) {
        // Whitespace before and a non-white character after are both required, so "well-known" and
        // "a - b" stay as they are.
        if (line[i] == u'-' && i > 0 && isWhite(line[i - 1]) && i + 1 < n && !isWhite(line[i + 1])) {
            out += QStringView(line).sliced(copied, i - copied);
            out += QStringLiteral("\u2013 ");
            copied = i + 1;
        }
    }
    // Each replacement moves `copied` past 0, so 0 here means that nothing was changed.
    if (copied == 0)
        return line;
    out += QStringView(line).sliced(copied);
    return out;
}

} // namespace ombrel::script
