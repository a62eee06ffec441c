#pragma once
// What the PowerPoint export dialog says about a script: the cover row, the
// model row, the hidden surtitles, the numbering choices and the hint with
// the slide count, all from the numbered blocks.
#include "exchange/pptx/PptxModel.h"
#include "script/Block.h"
#include "script/FileState.h"

#include <QString>
#include <QStringList>

namespace ombrel::editor {

struct CoverRow {
    QString text;
    bool warning = false;     // no header, or a header still to be filled in
    bool offerHeader = false; // "Inserir cabeçalho" only without a header block
};
CoverRow coverRow(const script::Blocks &blocks);

// The chosen model's file and layout names, or the built-in model's line.
QString modelInfo(const exchange::PptxModel *model);

// Hidden surtitles that would make slides (hidden "[TIRA]"s count too).
int hiddenCount(const script::Blocks &blocks);
// "(3 no ficheiro)" or "(não há)".
QString hiddenCountText(int count);

// Where the numbering choice starts: FOCON only for a script with FOCON
// numbers whose numbering in use is FOCON.
script::NumMode initialNumbering(const script::FileState &file);

struct SlideCount {
    int slides = 0;      // the whole list, the cover included
    int withItem = 0;    // after the cover, those that are not empty slots
};
SlideCount slideCount(const script::Blocks &blocks, const script::FileState &file, bool withHidden,
                      script::NumMode numbering);

// The explanation under the choices, recomputed when they change.
QString pptxHint(const script::FileState &file, script::NumMode numbering, const SlideCount &count);

// The file the export proposes: the tab's name without "_PROVISORIO" and its
// script extension, then ".pptx".
// With languages chosen, their codes come before ".pptx": "…_en.pptx",
// "…_pt+en.pptx" for stacked ones.
QString pptxFileName(const QString &tabName, const QStringList &languages = {});

} // namespace ombrel::editor
