/*
 * Joins byte pairs into UTF-16 units in one pass, then checks surrogate pairing over the finished
 * units, so a failure anywhere discards the whole string.
 */
#include "files/Utf16.h"

namespace ombrel::files {

std::optional<QString> decodeUtf16Strict(QByteArrayView bytes, QSysInfo::Endian order)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size() / 2;
    const bool big = order == QSysInfo::BigEndian;
    QString out(n, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned a = p[2 * i], b = p[2 * i + 1];
        // The bytes 20 AC give U+20AC in big-endian order and U+AC20 otherwise.
        dst[i] = char16_t(big ? (a << 8 | b) : (b << 8 | a));
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(dst[i])) {
            if (i + 1 == n || !QChar::isLowSurrogate(dst[i + 1]))
                return std::nullopt;
            // Skips the low half just checked, which would otherwise be rejected as unpaired.
            ++i;
        } else if (QChar::isLowSurrogate(dst[i])) {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace ombrel::files
