#pragma once
// Where the text of one language stands in a script, for find and replace
// "só nesta língua": the own language is the text lines, another language
// the text of its translation lines (after their language mark).
#include "editor/find/FindMatches.h"

#include <QList>
#include <QString>

namespace ombrel::editor {

// The ranges of `text` in `lang`, in text order; `own` is the script's own language.
QList<TextRange> languageRanges(const QString &text, QStringView lang, QStringView own);

} // namespace ombrel::editor
