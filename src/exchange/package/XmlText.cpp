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
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    const auto plain = [](char16_t c) { return c < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'"'; };
    qsizetype i = 0;
    while (i < n) {
        // A run of plain ASCII written at once: a package names tens of
        // thousands of parts, and an append per character was most of it.
        qsizetype j = i;
        while (j < n && plain(p[j]))
            ++j;
        if (j > i) {
            const qsizetype at = out.size();
            out.resize(at + (j - i));
            char *d = out.data() + at;
            for (qsizetype k = i; k < j; ++k)
                *d++ = char(p[k]);
            i = j;
            if (i == n)
                return;
        }
        const char16_t c = p[i];
        if (c >= 0x80) { // rare in part names and types: the rest converted at once
            out += xmlEscapedUtf8(text.mid(i));
            return;
        }
        switch (c) {
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        default: out += "&quot;"; break;
        }
        ++i;
    }
}

} // namespace ombrel::exchange
