#include "files/Utf8.h"

namespace ombrel::files {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes until the end, or until the first error when `strict`; gives false
// on that error.
bool decode(QByteArrayView bytes, bool strict, QString &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Never more UTF-16 units than bytes; written through a raw pointer
    // because appending one QChar at a time is several times slower.
    out.resize(n);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *dst = begin;
    qsizetype i = 0;
    while (i < n) {
        const unsigned lead = p[i];
        if (lead < 0x80) {
            *dst++ = char16_t(lead);
            ++i;
            continue;
        }
        int need = 0;
        unsigned lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                lo = 0xA0; // overlong
            else if (lead == 0xED)
                hi = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                lo = 0x90; // overlong
            else if (lead == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            if (strict)
                return false;
            *dst++ = kReplacement;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || p[j] < lo || p[j] > hi) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (p[j] & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        if (!complete) {
            if (strict)
                return false;
            // The byte that broke the sequence starts the next one.
            *dst++ = kReplacement;
            i = j;
            continue;
        }
        if (cp > 0xFFFF) {
            *dst++ = QChar::highSurrogate(cp);
            *dst++ = QChar::lowSurrogate(cp);
        } else {
            *dst++ = char16_t(cp);
        }
        i = j;
    }
    out.truncate(dst - begin);
    return true;
}

} // namespace

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes)
{
    QString out;
    if (!decode(bytes, true, out))
        return std::nullopt;
    return out;
}

QString decodeUtf8Lenient(QByteArrayView bytes)
{
    QString out;
    decode(bytes, false, out);
    return out;
}

} // namespace ombrel::files
