#include "PptxReader.h"

#include "PartXml.h"
#include "PptxModel.h"
#include "ShapeText.h"
#include "exchange/package/Relationships.h"
#include "script/Whitespace.h"

#include <QHash>

namespace ombrel::exchange {

SlideText readSlideText(const QByteArray &slideXml)
{
    SlideText text;
    text.hidden = isHiddenSlide(slideXml);
    readShapes(slideXml, [&](const ShapeLines &shape) {
        const QString &type = shape.placeholderType;
        if (type != u"sldNum" && type != u"dt" && type != u"ftr")
            text.lines += shape.lines;
    });
    return text;
}

QStringList readNotesText(const QByteArray &notesXml)
{
    QStringList notes;
    readShapes(notesXml, [&](const ShapeLines &shape) {
        if (shape.placeholderType != u"body")
            return;
        for (QString line : shape.lines) {
            line.replace(QStringLiteral("\\*"), QStringLiteral("*"));
            line = script::trimmed(line).toString();
            if (!line.isEmpty())
                notes.append(line);
        }
    });
    return notes;
}

Result<QList<ImportedSlide>> readSlides(const QByteArray &bytes, const ZipLimits &limits)
{
    const QString presentationPath = QStringLiteral("ppt/presentation.xml");
    const Result<Package> unpacked = readZip(bytes, limits);
    if (!unpacked || !unpacked->contains(presentationPath))
        return fail(NotPowerPoint);
    const Package &package = *unpacked;

    QHash<QString, Relationship> byId;
    for (const Relationship &rel : relationshipsOf(package, presentationPath))
        byId.insert(rel.id, rel);

    QList<ImportedSlide> slides;
    int n = 0;
    for (const QString &rid : attributeOfAll(package.text(presentationPath), u"p:sldId", u"r:id")) {
        ImportedSlide slide;
        slide.n = ++n;
        const Relationship rel = byId.value(rid);
        if (!rel.external && package.contains(rel.path)) {
            const SlideText text = readSlideText(package.bytes(rel.path));
            slide.hidden = text.hidden;
            slide.lines = text.lines;
            for (const Relationship &slideRel : relationshipsOf(package, rel.path))
                if (!slideRel.external && isKind(slideRel, u"notesSlide") && package.contains(slideRel.path)) {
                    slide.notes = readNotesText(package.bytes(slideRel.path));
                    break;
                }
        }
        slides.append(std::move(slide));
    }
    return slides;
}

} // namespace ombrel::exchange
