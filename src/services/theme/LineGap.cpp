/*
 * Rewrites the line gap inside a font's bytes so that ascent, descent and gap add up to the wanted
 * line height. tableOffset() finds each table and checks that the fields used lie within the data,
 * which readShort() and writeShort() rely on, as they check nothing themselves. Numbers in the
 * file are big-endian.
 */
#include "services/theme/LineGap.h"

#include <QtEndian>
#include <cstring>
#include <cmath>
#include <optional>

namespace ombrel::app {

namespace {

// Offset of a table in the font's table directory, when it is whole.
std::optional<qsizetype> tableOffset(const QByteArray &font, const char (&tag)[5], qsizetype minLength)
{
    // The directory starts with a 12-byte header, holding the table count at byte 4, followed by
    // 16-byte entries; a truncated directory ends the search.
    if (font.size() < 12)
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(font.constData());
    const int tables = qFromBigEndian<quint16>(data + 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (entry + 16 > font.size())
            return std::nullopt;
        if (std::memcmp(data + entry, tag, 4) != 0)
            continue;
        const qsizetype offset = qFromBigEndian<quint32>(data + entry + 8);
        const qsizetype length = qFromBigEndian<quint32>(data + entry + 12);
        // The table must declare at least the bytes the caller reads, and those bytes must lie
        // inside the data.
        if (length < minLength || offset < 0 || offset + minLength > font.size())
            return std::nullopt;
        return offset;
    }
    return std::nullopt;
}

qint16 readShort(const QByteArray &font, qsizetype at)
{
    return qFromBigEndian<qint16>(reinterpret_cast<const uchar *>(font.constData()) + at);
}

void writeShort(QByteArray &font, qsizetype at, qint16 value)
{
    qToBigEndian<qint16>(value, reinterpret_cast<uchar *>(font.data()) + at);
}

} // namespace

QByteArray withLineHeight(const QByteArray &font, double lineHeight)
{
    const auto head = tableOffset(font, "head", 20);
    const auto hhea = tableOffset(font, "hhea", 10);
    // Written as a negation so that NaN is refused along with zero and negative heights.
    if (!head || !hhea || !(lineHeight > 0))
        return font;
    const int unitsPerEm = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(font.constData()) + *head + 18);
    if (unitsPerEm <= 0)
        return font;
    // In font units: 1.55 with 1000 units per em gives 1550. An ascender of 1020 and a descender
    // of -300 take 1320, leaving a gap of 230.
    const int wanted = int(std::lround(lineHeight * unitsPerEm));
    // Measurements come from the input and writes go to this copy, which detaches on the first
    // write and leaves the caller's bytes alone.
    QByteArray out = font;
    // hhea: ascender, descender (negative), line gap.
    const int hheaGap = wanted - (readShort(font, *hhea + 4) - readShort(font, *hhea + 6));
    // The gap only ever grows, so a font already taller keeps its own. The upper limit is the
    // largest value the 16-bit field can hold.
    if (hheaGap > readShort(font, *hhea + 8) && hheaGap <= 32767)
        writeShort(out, *hhea + 8, qint16(hheaGap));
    // OS/2: typographic ascender, descender and line gap, used instead when
    // the font asks for them.
    if (const auto os2 = tableOffset(font, "OS/2", 74)) {
        const int typoGap = wanted - (readShort(font, *os2 + 68) - readShort(font, *os2 + 70));
        if (typoGap > readShort(font, *os2 + 72) && typoGap <= 32767)
            writeShort(out, *os2 + 72, qint16(typoGap));
    }
    return out;
}

} // namespace ombrel::app
