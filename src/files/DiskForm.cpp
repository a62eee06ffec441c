#include "files/DiskForm.h"

namespace ombrel::files {

QString diskForm(QStringView text, QStringView eol, bool bom)
{
    while (text.endsWith(u'\n'))
        text.chop(1);
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    if (bom)
        out.append(QChar(0xFEFF));
    const bool crlf = eol == u"\r\n";
    for (const QChar c : text) {
        if (c == u'\n' && crlf)
            out.append(u'\r');
        out.append(c);
    }
    if (crlf)
        out.append(u'\r');
    out.append(u'\n');
    return out;
}

QByteArray diskBytes(QStringView text, QStringView eol, bool bom)
{
    return diskForm(text, eol, bom).toUtf8();
}

} // namespace ombrel::files
