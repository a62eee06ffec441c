/*
 * Walks the text line by line and collects the ranges that belong to one language, as positions in
 * the whole text.
 */
#include "editor/translations/LanguageScope.h"

#include "script/Parser.h"
#include "script/Translations.h"
#include "script/Whitespace.h"

namespace ombrel::editor {

QList<TextRange> languageRanges(const QString &text, QStringView lang, QStringView own)
{
    QList<TextRange> ranges;
    const bool ownText = lang == own;
    qsizetype from = 0;
    const qsizetype n = text.size();
    // `<=` lets the empty line after a final line break, or an empty text, have its turn; from =
    // to + 1 then passes n and ends the loop.
    while (from <= n) {
        qsizetype to = text.indexOf(u'\n', from);
        if (to < 0)
            to = n;
        QStringView line = QStringView(text).sliced(from, to - from);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (ownText) {
            if (!script::isBlank(line) && script::lineClass(line) == script::LineClass::Text)
                ranges.append({int(from), int(from + line.size())});
        } else if (const auto tr = script::translationLine(line); tr && tr->lang == lang) {
            // The mark stays outside the range, so a replacement cannot touch it.
            ranges.append({int(from) + script::translationMarkLength(line), int(from + line.size())});
        }
        from = to + 1;
    }
    return ranges;
}

} // namespace ombrel::editor
