/*
 * Cleans pasted lines in place, and composes accents in a line while keeping the cursor by its
 * text.
 */
#include "editor/commands/PasteRules.h"

#include <algorithm>

namespace ombrel::editor {

void normalisePasted(QStringList &lines, const PasteSettings &settings)
{
    for (QString &line : lines) {
        line.replace(QChar(0x00A0), QLatin1Char(' '));
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        line.remove(QLatin1Char('\r'));
        if (settings.quotes)
            for (char16_t q : {u'\u00AB', u'\u00BB', u'\u201C', u'\u201D', u'\u201E'})
                line.replace(QChar(q), QLatin1Char('"'));
        if (settings.trim) {
            // Looking for plain spaces is enough: tabs and no-break spaces have become spaces by
            // now, and carriage returns are gone.
            qsizetype end = line.size();
            while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
                --end;
            line.truncate(end);
        }
    }
}

bool hasCombiningMark(QStringView line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x0300 && c.unicode() <= 0x036F; });
}

std::pair<QString, int> composedLine(const QString &line, int column)
{
    const QString nfc = line.normalized(QString::NormalizationForm_C);
    // The text left of the cursor is composed by itself and measured: after "e" and U+0301, column
    // 2 becomes 1.
    const int col = int(line.left(std::clamp(column, 0, int(line.size()))).normalized(QString::NormalizationForm_C).size());
    return {nfc, std::min(col, int(nfc.size()))};
}

} // namespace ombrel::editor
