/*
 * Splits the text once and keeps each line's start, so offsets and lines convert quickly.
 */
#include "editor/commands/TextLines.h"

#include "script/Whitespace.h"

#include <algorithm>

namespace ombrel::editor {

TextLines::TextLines(const QString &text) : m_text(text), m_lines(text.split(QLatin1Char('\n')))
{
    m_starts.reserve(m_lines.size());
    int at = 0;
    for (const QString &l : m_lines) {
        m_starts.append(at);
        // The extra 1 is the newline: "ab\ncd" has starts 0 and 3.
        at += int(l.size()) + 1;
    }
}

bool TextLines::blank(int n) const
{
    return n < 0 || n >= count() || script::isBlank(m_lines[n]);
}

int TextLines::lineOf(int position) const
{
    // Finds the last start not past the position; a line's end still belongs to that line.
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max(0, int(it - m_starts.begin()) - 1);
}

int TextLines::position(int line, int column) const
{
    line = std::clamp(line, 0, count() - 1);
    return start(line) + std::clamp(column, 0, int(m_lines[line].size()));
}

} // namespace ombrel::editor
