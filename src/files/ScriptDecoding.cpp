#include "files/ScriptDecoding.h"

#include "files/BinaryCheck.h"
#include "files/CodePages.h"
#include "files/FoconReading.h"
#include "files/Utf16.h"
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

// Text saved by Windows Notepad as "Unicode" (or "Unicode big endian"): UTF-16
// after its byte-order mark. None for other bytes, and for UTF-16 that is
// broken or holds what no script holds: those are judged by their bytes.
std::optional<QString> markedUtf16(QByteArrayView bytes)
{
    static constexpr char kLittle[] = {'\xFF', '\xFE'}, kBig[] = {'\xFE', '\xFF'};
    const bool little = bytes.startsWith(QByteArrayView(kLittle, 2));
    if (!little && !bytes.startsWith(QByteArrayView(kBig, 2)))
        return std::nullopt;
    std::optional<QString> text =
        decodeUtf16Strict(bytes.sliced(2), little ? QSysInfo::LittleEndian : QSysInfo::BigEndian);
    if (!text || looksBinary(QStringView(*text)))
        return std::nullopt;
    while (text->endsWith(QChar(0)))
        text->chop(1); // padding, as below
    return text;
}

} // namespace

QString notUtf8Message(QStringView readAs)
{
    return QStringLiteral("Aviso: ficheiro não estava em UTF-8; lido como ") + readAs;
}

QString notAScriptReason()
{
    return QStringLiteral("não é um guião (parece um ficheiro binário)");
}

QString refusedFileText(const QString &fileName, const QString &reason)
{
    return QLatin1Char('"') + fileName + QStringLiteral("\" ") + reason + QLatin1Char('.');
}

Result<DecodedScript> decodeScriptBytes(QByteArrayView bytes)
{
    DecodedScript result;
    if (isFoconFile(bytes)) {
        result.text = readFocon(bytes);
        // Judged by its cues: the signature holds a zero byte.
        if (looksBinary(QStringView(result.text)))
            return fail(notAScriptReason());
        result.eol = QStringLiteral("\r\n");
        result.focon = true;
        return result;
    }

    QString text;
    if (std::optional<QString> utf16 = markedUtf16(bytes)) {
        text = std::move(*utf16);
        // Written back as UTF-8 with the mark, which tells older Windows
        // programs that the file is not in their own code page.
        result.bom = true;
        result.status = notUtf8Message(u"UTF-16");
    } else {
        static constexpr char kBom[] = {'\xEF', '\xBB', '\xBF'};
        if (bytes.startsWith(QByteArrayView(kBom, 3))) {
            result.bom = true;
            bytes = bytes.sliced(3);
        }
        // A quick look at the bytes turns away most programs and pictures
        // before any decoding.
        if (looksBinary(bytes))
            return fail(notAScriptReason());
        // Zero bytes that end the file are the padding of an interrupted
        // write: kept, they would be saved inside the text.
        while (bytes.endsWith('\0'))
            bytes.chop(1);
        if (std::optional<QString> utf8 = decodeUtf8Strict(bytes)) {
            text = std::move(*utf8);
        } else {
            text = decodeWindows1252(bytes);
            result.status = notUtf8Message();
        }
        // Judged again as text, one unit a letter whatever the encoding: a
        // save writes UTF-8, where a letter of Windows-1252 takes two or three
        // bytes, and what passed here must pass when the saved file opens.
        if (looksBinary(QStringView(text)))
            return fail(notAScriptReason());
    }

    if (text.contains(QLatin1String("\r\n")))
        result.eol = QStringLiteral("\r\n");
    result.text = toLineFeeds(std::move(text));
    return result;
}

} // namespace ombrel::files
