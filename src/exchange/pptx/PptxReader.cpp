#include "PptxReader.h"

#include "PartXml.h"
#include "PptxModel.h"
#include "PresentationPackage.h"
#include "ShapeText.h"
#include "exchange/package/Relationships.h"
#include "script/Whitespace.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <thread>
#include <vector>

namespace ombrel::exchange {

namespace {

// Fewer slides than this are read faster than a thread starts.
constexpr qsizetype parallelFrom = 64;

} // namespace

SlideText readSlideText(const QByteArray &slideXml)
{
    SlideText text;
    text.hidden = isHiddenSlide(slideXml);
    readShapes(slideXml, [&](const ShapeLines &shape) {
        const QString &type = shape.placeholderType;
        if (type == u"sldNum" || type == u"dt" || type == u"ftr")
            return;
        if (shape.language.isEmpty()) {
            text.lines += shape.lines;
            return;
        }
        auto same = std::find_if(text.translations.begin(), text.translations.end(),
                                 [&](const script::Translation &t) { return t.lang == shape.language; });
        if (same == text.translations.end())
            text.translations.append({shape.language, shape.lines, {}});
        else
            same->lines += shape.lines;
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
            // Notes are plain text, so an escaped asterisk is turned back into a bare one.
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
    // Only the XML parts: pictures and sounds carry no text.
    ZipLimits markup = limits;
    markup.markupOnly = true;
    // Every part is read here and let go on return.
    markup.inBlocks = true;
    const Result<Package> unpacked = unpackPresentation(bytes, markup);
    if (!unpacked)
        return fail(unpacked.error());
    const Package &package = *unpacked;

    const QList<Relationship> presentationRels = relationshipsOf(package, presentationPath);
    QHash<QString, Relationship> byId;
    byId.reserve(presentationRels.size());
    for (const Relationship &rel : presentationRels)
        byId.insert(rel.id, rel);

    const QStringList ids = attributeOfAll(package.bytes(presentationPath), ns::Presentation, "sldId", ns::Relationships, "id");
    std::vector<ImportedSlide> read(std::size_t(ids.size()));
    const auto readFrom = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            ImportedSlide &slide = read[std::size_t(i)];
            slide.n = int(i) + 1;
            const Relationship rel = byId.value(ids[i]);
            if (rel.external || !package.contains(rel.path))
                continue;
            const SlideText text = readSlideText(package.bytes(rel.path));
            slide.hidden = text.hidden;
            slide.lines = text.lines;
            slide.translations = text.translations;
            for (const Relationship &slideRel : relationshipsOf(package, rel.path))
                if (!slideRel.external && isKind(slideRel, u"notesSlide") && package.contains(slideRel.path)) {
                    slide.notes = readNotesText(package.bytes(slideRel.path));
                    break;
                }
        }
    };
    // Each slide is read on its own from parts nobody writes: a large
    // presentation is shared among the cores.
    const qsizetype workers = ids.size() >= parallelFrom ? std::clamp(QThread::idealThreadCount(), 1, 8) : 1;
    std::vector<std::thread> threads;
    for (qsizetype w = 1; w < workers; ++w)
        threads.emplace_back(readFrom, ids.size() * w / workers, ids.size() * (w + 1) / workers);
    readFrom(0, ids.size() / workers);
    for (std::thread &t : threads)
        t.join();
    qsizetype total = 0;
    for (const ImportedSlide &slide : read)
        for (const QStringList *lines : {&slide.lines, &slide.notes})
            for (const QString &line : *lines) {
                if (line.size() > MaxLineLength)
                    return fail(QStringLiteral("o PowerPoint não parece ser de legendas: o slide %1 tem uma linha de mais de"
                                               " 10 000 caracteres")
                                    .arg(slide.n));
                total += line.size();
            }
    for (const ImportedSlide &slide : read)
        for (const script::Translation &translation : slide.translations)
            for (const QString &line : translation.lines) {
                if (line.size() > MaxLineLength)
                    return fail(QStringLiteral("o PowerPoint não parece ser de legendas: o slide %1 tem uma linha de mais de"
                                               " 10 000 caracteres")
                                    .arg(slide.n));
                total += line.size();
            }
    if (total > MaxTextLength)
        return fail(QStringLiteral("o PowerPoint não parece ser de legendas: tem mais de 4 milhões de caracteres de texto"));
    return QList<ImportedSlide>(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

} // namespace ombrel::exchange
