#pragma once
// Reads the slides of any PowerPoint package: their text with bold and
// italic as markup, their notes, and whether they are hidden.
#include "exchange/package/ZipReader.h"
#include "script/Result.h"
#include "script/Translations.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace ombrel::exchange {

struct ImportedSlide {
    int n = 0;           // position in the presentation, from 1 (the cover included)
    bool hidden = false;
    QStringList lines;   // with "*"/"**" markup and "\*" for literal asterisks
    QStringList notes;
    QList<script::Translation> translations; // the text of boxes marked with a language
};

// Fails with "o ficheiro não é um PowerPoint (.pptx)", or with what
// unpackPresentation tells (a password, the old format, a damaged or too
// large package), or because its text is too long for surtitles (below).
// Only XML parts are unpacked. Missing slide
// parts count as empty visible slides, missing notes as no notes.
Result<QList<ImportedSlide>> readSlides(const QByteArray &bytes, const ZipLimits &limits = {});

// A slide line or a presentation's text past these is no surtitle text: it
// is refused before it reaches an editor, which would take gigabytes and
// minutes over it. A 2000-surtitle presentation holds about 150 000
// characters, its longest line under a hundred.
constexpr qsizetype MaxLineLength = 10'000; // the messages say these numbers

constexpr qsizetype MaxTextLength = 4'000'000;

// The text lines of a slide part, and whether its p:sld says show="0".
struct SlideText {
    bool hidden = false;
    QStringList lines;                       // of the shapes without a language mark
    QList<script::Translation> translations; // of the marked ones, by language in order
};
SlideText readSlideText(const QByteArray &slideXml);

// The notes lines of a notes slide part (body placeholders only).
QStringList readNotesText(const QByteArray &notesXml);

} // namespace ombrel::exchange
