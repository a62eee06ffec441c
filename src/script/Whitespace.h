#pragma once
#include <QChar>
#include <QStringView>

namespace ombrel::script {

// The one whitespace set of scripts: Unicode space separators, tab, vertical
// tab, form feed, no-break space, line and paragraph separators and U+FEFF.
// Line feed and carriage return are line ends, never whitespace inside a line.
constexpr bool isWhite(char16_t c)
{
    switch (c) {
    case u'\t': case u'\v': case u'\f': case u' ': case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}
inline bool isWhite(QChar c) { return isWhite(c.unicode()); }

bool isBlank(QStringView line);
QStringView trimmed(QStringView s);
QStringView trimmedEnd(QStringView s);
QStringView trimmedStart(QStringView s);

} // namespace ombrel::script
