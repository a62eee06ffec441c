#pragma once
// Stable numbers for the numbered blocks: FOCON cue numbers and recorded
// 5-by-5 numbers kept by anchors, and the computed 5-by-5 numbers (`seq`).
#include "script/Anchors.h"
#include "script/Block.h"
#include "script/FileState.h"
#include "script/ScriptText.h"

namespace ombrel::script {

// The numbers for a list of values in text order (nullopt: no number yet):
// the longest strictly increasing subsequence keeps its values, every other
// entry gets a number between its neighbours (repeating the previous one
// when no number is free). Planning the numbers again gives them back
// unchanged: a saved file reads back with the numbers it was saved with.
struct NumberPlan {
    QList<int> numbers;
    QList<bool> kept;
};
NumberPlan planNumbers(const QList<std::optional<int>> &values);

// Fills `code` (Focon) or `score` (Score) of every numbered block from the
// anchors of `store` and writes the numbers back: moved anchors get their
// new number, blocks without one get a new anchor on their first line.
void assignNumbers(AnchorStore &store, Blocks &blocks, NumSort sort);

// Gives each block starting at one of the `wanted` lines its number there,
// in `sort`, when that number is free: greater than the number of the
// numbered block before it and smaller than that of the one after. Text put
// back so gets back the numbers it had, as undo gives them.
void restoreNumbers(AnchorStore &store, const Blocks &blocks, NumSort sort, const QList<LineNumber> &wanted);

// `seq` of every numbered block: the recorded number with `hasScore`, else
// the block's slide in the 5-by-5 slide layout.
void computeSeq(Blocks &blocks, bool hasScore);

// The refresh of a tab's numbers: FOCON always, recorded 5-by-5 numbers with
// `hasScore`, then `seq`.
void refreshNumbers(AnchorStore &store, Blocks &blocks, const FileState &tab);

// A block's number for display under `mode`: "–" when it has none.
QString displayNumber(const Block &block, NumMode mode);
std::optional<int> numberIn(const Block &block, NumMode mode);

} // namespace ombrel::script
