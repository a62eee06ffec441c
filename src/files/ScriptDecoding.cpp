#include "files/ScriptDecoding.h"

#include "files/CodePages.h"
#include "files/FoconReading.h"
#include "files/Utf8.h"

namespace ombrel::files {

namespace {

// CR LF first, then every lone CR, to LF; in one pass.
QString toLineFeeds(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    char16_t *begin = reinterpret_cast<char16_t *>(text.data());
    const char16_t *end = begin + text.size();
    char16_t *out = begin;
    for (const char16_t *in = begin; in != end; ++in) {
        if (*in != u'\r') {
            *out++ = *in;
            continue;
        }
        *out++ = u'\n';
        if (in + 1 != end && in[1] == u'\n')
            ++in;
    }
    text.truncate(out - begin);
    return text;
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
    result.text = toLineFeeds(std::move(text));
    return result;
}

} // namespace ombrel::files
