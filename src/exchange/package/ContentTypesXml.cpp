/*
 * Builds the content types part as UTF-8 in a single buffer: a size estimate, the defaults, the
 * numbered series, then the single overrides. Keys and types are escaped on the way in, once per
 * series for the numbered ones.
 */
#include "ContentTypesXml.h"

#include "XmlText.h"

#include <array>
#include <cstdio>

namespace ombrel::exchange {

QByteArray contentTypesXml(const ContentTypes &types)
{
    // A presentation names every slide and notes page here: built as bytes in
    // one piece rather than grown as text and converted.
    qsizetype room = 160;
    // The markup around an entry takes 38 bytes, so 48 leaves some slack. Sizes count UTF-16
    // units, and the extra eighth added below allows for escapes and longer UTF-8; a low estimate
    // costs a reallocation, not correctness.
    for (const auto &[key, type] : types.defaults)
        room += 48 + key.size() + type.size();
    for (const auto &[key, type] : types.overrides)
        room += 48 + key.size() + type.size();
    for (const NumberedParts &series : types.numbered)
        room += qsizetype(types.numberedCount) * (56 + series.before.size() + series.after.size() + series.type.size());
    QByteArray xml;
    xml.reserve(room + room / 8);
    xml += XmlDeclaration.toUtf8();
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    const auto entry = [&xml](const char *opening, const QString &key, const QString &type) {
        xml += opening;
        appendXmlEscapedUtf8(xml, key);
        xml += "\" ContentType=\"";
        appendXmlEscapedUtf8(xml, type);
        xml += "\"/>";
    };
    for (const auto &[extension, type] : types.defaults)
        entry("<Default Extension=\"", extension, type);
    // Each series' fixed pieces escaped once, the number put between them.
    QList<std::array<QByteArray, 2>> series;
    for (const NumberedParts &s : types.numbered) {
        // The key's opening quote is in one piece and its closing quote in the other, so only bare
        // digits may go between them.
        QByteArray before = "<Override PartName=\"", after;
        appendXmlEscapedUtf8(before, s.before);
        appendXmlEscapedUtf8(after, s.after);
        after += "\" ContentType=\"";
        appendXmlEscapedUtf8(after, s.type);
        after += "\"/>";
        series.append({before, after});
    }
    for (int k = 1; k <= types.numberedCount; ++k) {
        char digits[16];
        // Returns the digit count without the null, which is the length appended below; 16 bytes
        // hold any int.
        const int n = std::snprintf(digits, sizeof digits, "%d", k);
        for (const auto &[before, after] : std::as_const(series)) {
            xml += before;
            xml.append(digits, n);
            xml += after;
        }
    }
    for (const auto &[part, type] : types.overrides)
        entry("<Override PartName=\"", part, type);
    xml += "</Types>";
    return xml;
}

} // namespace ombrel::exchange
