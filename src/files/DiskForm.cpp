/*
 * Turns text with "\n" line ends into its stored form, in a buffer sized beforehand.
 */
#include "files/DiskForm.h"

namespace ombrel::files {

QString diskForm(QStringView text, QStringView eol, bool bom)
{
    // Extra final line ends go, so an empty text comes out as a single line end.
    while (text.endsWith(u'\n'))
        text.chop(1);
    const bool crlf = eol == u"\r\n";
    // One more unit for each "\r", the final one included: "a\nb" with "\r\n" takes 3 + 2 + 1 = 6
    // units, 7 with the mark.
    const qsizetype addedCr = crlf ? text.count(u'\n') + 1 : 0;
    QString out(text.size() + addedCr + 1 + (bom ? 1 : 0), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    if (bom)
        *dst++ = 0xFEFF;
    for (const QChar c : text) {
        if (c == u'\n' && crlf)
            *dst++ = u'\r';
        *dst++ = c.unicode();
    }
    if (crlf)
        *dst++ = u'\r';
    *dst++ = u'\n';
    return out;
}

QByteArray diskBytes(QStringView text, QStringView eol, bool bom)
{
    return diskForm(text, eol, bom).toUtf8();
}

} // namespace ombrel::files
