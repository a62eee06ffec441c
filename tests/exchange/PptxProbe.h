/*
 * Turns a script into package bytes and then into plain values a test can compare. probeScript
 * chains exportScript, which parses the text and builds the package, and probe, which unzips the
 * bytes and follows each slide's relationships to its layout and notes. A failed build or an
 * unreadable ZIP gives a Probe without slides instead of an error, so an empty slide list can also
 * mean that a step failed.
 */
#pragma once
// Exports a script text to .pptx and reads the package back slide by slide,
// so tests state what each slide shows rather than compare bytes.
#include "exchange/package/Relationships.h"
#include "exchange/package/ZipReader.h"
#include "exchange/pptx/PptxReader.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"

#include <QRegularExpression>

namespace ombrel::exchange::testing {

struct ProbedSlide {
    bool hidden = false;
    QStringList lines;
    QStringList notes;
    // Path of the layout part inside the package, not the layout's display name.
    QString layout;
    QString xml;
};

struct Probe {
    Package package;
    QList<ProbedSlide> slides;
    // The writer's own count, set by probeScript; it stays 0 when probe is called directly on
    // bytes.
    int reportedSlides = 0;

    QString part(const QString &path) const { return package.text(path); }
    int hiddenSlides() const
    {
        // Without a match the captured text is null and toInt gives 0, so a missing element reads
        // like a count of zero.
        static const QRegularExpression hidden(QStringLiteral("<HiddenSlides>(\\d+)</HiddenSlides>"));
        return hidden.match(part(QStringLiteral("docProps/app.xml"))).captured(1).toInt();
    }
};

struct ExportChoice {
    bool hidden = true;
    script::NumMode numbering = script::NumMode::Seq;
    bool foconNotes = false;
    // Not owned; the model must outlive the exportScript call.
    const PptxModel *model = nullptr;
    QStringList languages; // none: the script's own text
    FurtherLanguageLook furtherLook;
};

// Fixed, so the stamp handed to the writer does not vary with the clock.
inline const QDateTime ProbeStamp(QDate(2026, 12, 15), QTime(10, 20, 30), Qt::UTC);

inline Result<BuiltPptx> exportScript(const QString &stored, const ExportChoice &choice = {})
{
    const ExportSource source = exportSource(stored, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
    PptxOptions options;
    options.numbering = choice.numbering;
    options.foconNotes = choice.foconNotes;
    options.model = choice.model;
    options.title = QStringLiteral("Carmen");
    options.stamp = ProbeStamp;
    options.languages = choice.languages;
    options.ownLanguage = script::scriptLanguages(source.blocks).own;
    options.furtherLook = choice.furtherLook;
    return buildPptx(script::pptxItems(source.blocks, choice.hidden, source.tab.hasFocon), coverLinesOf(source.blocks),
                     options);
}

inline Probe probe(const QByteArray &bytes)
{
    Probe p;
    const Result<Package> package = readZip(bytes);
    if (!package)
        return p;
    p.package = *package;
    // Stops at the first missing number: with slide1, slide2 and slide4 in the package, two slides
    // are probed.
    for (int k = 1;; ++k) {
        const QString slide = QStringLiteral("ppt/slides/slide%1.xml").arg(k);
        if (!p.package.contains(slide))
            break;
        ProbedSlide s;
        s.xml = p.package.text(slide);
        const SlideText text = readSlideText(p.package.bytes(slide));
        s.hidden = text.hidden;
        s.lines = text.lines;
        for (const Relationship &rel : relationshipsOf(p.package, slide)) {
            if (isKind(rel, u"slideLayout"))
                s.layout = rel.path;
            else if (isKind(rel, u"notesSlide"))
                s.notes = readNotesText(p.package.bytes(rel.path));
        }
        p.slides.append(s);
    }
    return p;
}

inline Probe probeScript(const QString &stored, const ExportChoice &choice = {})
{
    const Result<BuiltPptx> built = exportScript(stored, choice);
    if (!built)
        return {};
    Probe p = probe(built->bytes);
    p.reportedSlides = built->slides;
    return p;
}

} // namespace ombrel::exchange::testing
