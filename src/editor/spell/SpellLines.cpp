/*
 * Decides from the line's text alone whether it is checked, in which language and from which
 * character; nothing is returned for lines to skip.
 */
#include "editor/spell/SpellLines.h"

#include "script/Translations.h"
#include "script/Whitespace.h"

namespace ombrel::editor {

std::optional<CheckedLine> checkedLine(const QString &line, const QString &ownLanguage)
{
    if (line.isEmpty() || script::isBlank(line))
        return std::nullopt;
    if (line.startsWith(u'#')) {
        const auto translation = script::translationLine(line);
        if (!translation)
            return std::nullopt;
        // The text follows "]" and the one space after it.
        const int close = int(line.indexOf(u']'));
        // In "#[en] Olá" the bracket is at 4 and the text starts at 6; the minimum keeps the
        // offset inside a line ending at the bracket.
        const int offset = std::min(int(line.size()), close + 2);
        return CheckedLine{translation->lang, offset};
    }
    if (script::trimmed(line).compare(QLatin1String("[TIRA]"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return CheckedLine{ownLanguage, 0};
}

} // namespace ombrel::editor
