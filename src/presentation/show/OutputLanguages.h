#pragma once
// Which language an output shows: one alone, or two stacked in a chosen
// order. Every output picks its rows from the same state, which carries the
// text of every language in use.
#include "presentation/show/ShowState.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ombrel::presentation {

struct OutputLanguages {
    QString first;   // empty: the script's own language
    QString second;  // empty: the first alone; else stacked below it
    bool stacked() const { return !second.isEmpty(); }
    bool operator==(const OutputLanguages &) const = default;
};

// "pt", "pt+fr"; empty for the own language alone.
QString languagesKey(const OutputLanguages &langs);
// Reads languagesKey's form back; codes that are not languages are dropped,
// and a second equal to the first is no stack.
OutputLanguages languagesFromKey(const QString &key);
// The languages actually shown with a script of `languages` (own first):
// an empty first is the own language, and one the script does not use
// falls back to it, so an arrangement made for another script shows text.
OutputLanguages resolvedLanguages(const OutputLanguages &chosen, const QStringList &languages);

// The rows an output of `langs` shows for `step`. Alone, a language the step
// has no text in shows nothing (a blank, as a [TIRA]); stacked, the own text
// stands in for a missing translation, and is never shown twice.
struct LanguageRows {
    TextBlock first;
    std::optional<TextBlock> second;
    bool operator==(const LanguageRows &) const = default;
};
LanguageRows rowsIn(const ShowStep &step, const OutputLanguages &langs, const QStringList &languages);

// The text of `lang` in `step` (nullptr when the step has none).
const LanguageText *textIn(const ShowStep &step, const QString &lang);

// What the audience of `langs` sees now: nothing in blackout, the sample in
// configuration mode (in both places when stacked), else the step on air.
std::optional<LanguageRows> projectedIn(const ShowState &state, const OutputLanguages &langs);

// What an operator may choose with a script of `languages` (own first):
// each alone, then every ordered pair stacked.
std::vector<OutputLanguages> languageOptions(const QStringList &languages);
// "pt", "pt + fr" as the menus name a choice.
QString languagesLabel(const OutputLanguages &langs);

// The console's previews show every language in use: the own text, with the
// rows of the others one language after another below it (none when the step
// has no translation).
std::optional<TextBlock> otherLanguagesRows(const ShowStep &step);

} // namespace ombrel::presentation
