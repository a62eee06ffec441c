#pragma once
// The text boxes of a slide in other languages than the script's own: one
// translation alone, or the languages stacked in the title's band, each box
// below the one before, in the look of the layout's title.
#include "exchange/pptx/PptxWriter.h"
#include "exchange/pptx/SlideXml.h"

namespace ombrel::exchange {

// The lines a slide shows in `lang`. Frame slides and "." pauses are no
// one language's text: they stay as they are in every language.
QStringList linesInLanguage(const script::SlideItem &item, const QString &lang, const PptxOptions &options);

// Where the surtitle layout (or else its master) puts the title: the band
// the stacked boxes share.
BoxPlace titleBand(const PptxModel &model);

// The a:bodyPr and a:lstStyle of the layout's title (or its master's title
// style) for the text boxes of the languages after the first.
QByteArray titleLook(const PptxModel &model);

// The boxes of one slide for `options.languages` (not the own text alone).
QList<TextBox> boxesOf(const script::SlideItem &item, const PptxOptions &options, const BoxPlace &band,
                       const QByteArray &look);

} // namespace ombrel::exchange
