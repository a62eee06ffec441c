/*
 * Escapes text for XML in three forms that replace the same four characters: as a QString, as new
 * UTF-8 bytes, and appended to an existing buffer. The appending form handles ASCII itself and
 * passes the rest to xmlEscapedUtf8.
 */
#include "XmlText.h"

#include <algorithm>
#include <utility>

namespace ombrel::exchange {

QString xmlEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray xmlEscapedUtf8(QStringView text)
{
    QByteArray utf8 = text.toUtf8();
    // Most text has nothing to escape: no second copy then.
    const auto special = [](char c) { return c == '&' || c == '<' || c == '>' || c == '"'; };
    // Checking single bytes is enough: in UTF-8 each byte of a multi-byte character is 0x80 or
    // above, so none can look like one of these four.
    if (std::none_of(utf8.cbegin(), utf8.cend(), special))
        return utf8;
    QByteArray out;
    out.reserve(utf8.size() + 16);
    for (const char c : std::as_const(utf8)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void appendXmlEscapedUtf8(QByteArray &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate is also above 0x80, so the split never falls inside a pair. For "a&é<" the
        // loop appends "a&amp;" and the call adds "é&lt;".
        if (c >= 0x80) { // rare in part names and types: the rest converted at once
            out += xmlEscapedUtf8(text.mid(i));
            return;
        }
        switch (c) {
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        case u'"': out += "&quot;"; break;
        default: out += char(c);
        }
    }
}

} // namespace ombrel::exchange
