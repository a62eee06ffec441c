#include "files/ScriptDecoding.h"

#include "files/CodePages.h"
#include "files/FoconReading.h"
#include "files/Utf8.h"

namespace ombrel::files {

namespace {

// CR LF first, then every lone CR, to LF; in one pass.
QString toLineFeeds(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r') {
            out.append(c);
            continue;
        }
        out.append(u'\n');
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

} // namespace

QString notUtf8Message()
{
    return QStringLiteral("Aviso: ficheiro não estava em UTF-8; lido como Windows-1252");
}

DecodedScript decodeScriptBytes(QByteArrayView bytes)
{
    DecodedScript result;
    if (isFoconFile(bytes)) {
        result.text = readFocon(bytes);
        result.eol = QStringLiteral("\r\n");
        result.focon = true;
        return result;
    }

    static constexpr char kBom[] = {'\xEF', '\xBB', '\xBF'};
    if (bytes.startsWith(QByteArrayView(kBom, 3))) {
        result.bom = true;
        bytes = bytes.sliced(3);
    }

    QString text;
    if (std::optional<QString> utf8 = decodeUtf8Strict(bytes)) {
        text = std::move(*utf8);
    } else {
        text = decodeWindows1252(bytes);
        result.status = notUtf8Message();
    }

    if (text.contains(QLatin1String("\r\n")))
        result.eol = QStringLiteral("\r\n");
    result.text = toLineFeeds(text);
    return result;
}

} // namespace ombrel::files
