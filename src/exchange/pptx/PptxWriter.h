#pragma once
// Builds the PowerPoint package of a script: one slide per slide number of
// the slide list, a hidden cover, notes pages, and the model's look.
#include "exchange/pptx/PptxModel.h"
#include "script/FileState.h"
#include "script/Result.h"
#include "script/Slides.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

class QIODevice;

namespace ombrel::exchange {

// The letter of the languages after the first on a stacked slide; nothing
// set: the same as the first's.
struct FurtherLanguageLook {
    bool italic = false;
    QString colour; // "RRGGBB"
};

struct PptxOptions {
    script::NumMode numbering = script::NumMode::Seq;
    bool foconNotes = false;        // "FOCON N" in the notes under 5-by-5 numbering too
    QString title;                  // core properties
    const PptxModel *model = nullptr; // none: the built-in model
    QDateTime stamp;                // export time: core properties and ZIP entries
    // The languages of each slide's text boxes, in order. Empty, or the own
    // language alone: the script's own text, as always. Another language
    // alone: its translation (a surtitle without one gets an empty slide).
    // Several: stacked in one slide, each box below the one before. A
    // presentation in one translation also says so in its cover's notes
    // (languageNote): LibreOffice renames the placeholders that carry it.
    QStringList languages;
    QString ownLanguage = QStringLiteral("pt");
    FurtherLanguageLook furtherLook;
    // Threads that build and compress the parts besides the caller's; -1:
    // as suits the machine. The package is the same whatever the number.
    int workers = -1;
};

struct BuiltPptx {
    QByteArray bytes;
    int slides = 0;
};

// More slides than this would come only from stray FOCON numbers; the export
// is refused rather than writing a package of millions of slides.
constexpr int MaxSlides = 20000;

Result<BuiltPptx> buildPptx(const QList<script::SlideItem> &items, const QStringList &coverLines,
                            const PptxOptions &options);
// The same package written to `device` as it is laid out, never held whole in
// memory: for an export that goes straight to its file. The number of slides.
Result<int> writePptx(const QList<script::SlideItem> &items, const QStringList &coverLines,
                      const PptxOptions &options, QIODevice &device);

} // namespace ombrel::exchange
