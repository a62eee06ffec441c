#pragma once
// What a refresh adds for the translations of a script: the per-language
// checks, the "Tradução por atualizar" marks and the language marks of the
// number margin.
#include "editor/text/LineData.h"
#include "script/Block.h"

#include <QSet>

namespace ombrel::editor {

class FitMeasure;
struct Tab;

// Runs the checks on freshly parsed `blocks` (their messages join the
// warnings list, the margin and F8) and brings `tab.staleBlocks` up to date.
void translationPass(Tab &tab, script::Blocks &blocks, const FitMeasure *fit);

// The languages of a block's translations whose text is awaited.
QStringList staleLanguages(const script::Block &block);

// The marker of a translation line in the number margin: classes "lang"
// (+ " stale"), text its language code, tooltip the language's name.
MarginMarker languageMarker(const QString &lang, bool stale);

// "Marcar tradução como atualizada": the surtitle at `blockIndex` counts as
// translated for its present text. False when it has no such mark.
bool clearStale(Tab &tab, int blockIndex);

} // namespace ombrel::editor
