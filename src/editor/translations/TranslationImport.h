#pragma once
// Bringing a translator's work into the script: each surtitle whose number
// the translation has gets that language's lines, replacing the ones it had;
// the rest is listed for review before anything changes.
#include "editor/commands/EditPlan.h"
#include "exchange/translation/TranslationRows.h"
#include "script/Block.h"
#include "script/FileState.h"

#include <QList>
#include <QString>

namespace ombrel::editor {

struct TranslationReview {
    QList<int> added;      // surtitles that get their first lines in the language
    QList<int> replaced;   // surtitles whose lines in the language change
    QList<int> unchanged;  // surtitles that already had exactly these lines
    QList<int> missing;    // surtitles the translation has nothing for
    QList<int> extra;      // numbers of the translation no surtitle has (repeats included)
    int changes() const { return int(added.size() + replaced.size()); }
};

struct TranslationImport {
    TranslationReview review;
    QList<Replacement> edits; // from the end of the text to its start, one undo step
};

// The plan for `rows` in `lang` over the script `text` (as the editor holds
// it) and its numbered `blocks`, numbers read under `mode`. New lines go
// where the language's old lines were, or after the block's text and
// translations. A header that names the languages gets `lang` added.
TranslationImport planTranslationImport(const QString &text, const script::Blocks &blocks, script::NumMode mode,
                                        const QString &lang, const QList<exchange::TranslationRow> &rows);

// The review as the operator reads it before importing: counts, and the
// numbers on each side that found no partner (at most `shown` of each).
QString reviewText(const TranslationReview &review, const QString &lang, int shown = 30);

} // namespace ombrel::editor
