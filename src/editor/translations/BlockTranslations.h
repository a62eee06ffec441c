#pragma once
// Splitting and joining surtitles that carry translations: the translation
// lines stay after the text of their block, shared between the two parts of
// a split and gathered by language after a join.
#include "editor/commands/EditPlan.h"

#include <QString>
#include <optional>

namespace ombrel::editor {

// The split at `cursor` of a surtitle whose translation lines all stand
// below the cursor's text line; std::nullopt when the plain split applies
// (no translations, the cursor on another kind of line, nothing above it).
// Each language keeps its lines in order: as many go to the first part as
// it has text lines when the translation has as many lines as the text,
// else a share in proportion (at least one line for each part when there
// are two or more; a single line stays with the first part).
std::optional<EditPlan> splitWithTranslations(const QString &text, int cursor);

// The join of the block holding (or above) `cursor` with the next one when
// either carries translations: the text and notes of both, then each
// language's lines of the first and then of the second. std::nullopt when
// neither has translations (the plain join applies).
std::optional<EditPlan> joinWithTranslations(const QString &text, int cursor);

} // namespace ombrel::editor
