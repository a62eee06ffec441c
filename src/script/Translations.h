#pragma once
// Translations travel inside a surtitle's block as lines of the form
// "#[en] Where are you going, Carmen?". To a reader that knows nothing of
// them they are note lines, so a script with translations stays a valid
// script and one without them is unchanged. The header may name the
// languages in order ("#= Línguas: pt, en, fr"); the first is the language
// of the script's own text lines.
#include "script/Header.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::script {

struct Block;

// A BCP 47 primary tag of two or three letters, optionally a region of two
// letters or three digits: "pt", "en", "fra", "pt-BR", "es-419".
bool isLanguageCode(QStringView code);
// The code in its usual letter case ("PT-br" -> "pt-BR"); empty when it is
// not a language code.
QString normalLanguage(QStringView code);

// The parts of a translation line: its language and its text (the rest of
// the line after "] ", trailing whitespace removed). std::nullopt for every
// other line, notes with other brackets ("#[risos]") included.
struct TranslationLine {
    QString lang;
    QString text;
};
std::optional<TranslationLine> translationLine(QStringView line);
bool isTranslationLine(QStringView line);
// The length of a translation line's language mark with the space after it
// ("#[en] " is 6); 0 for every other line.
int translationMarkLength(QStringView line);

// The lines of one language in one block, in text order.
struct Translation {
    QString lang;
    QStringList lines;     // the text of each line (what a projection shows)
    QList<int> lineNos;    // the script line of each
    friend bool operator==(const Translation &, const Translation &) = default;
};

// The languages the header declares, normalised, without repeats, in
// their order; empty when the header names none.
QStringList declaredLanguages(const HeadFields &head);

// The languages a script uses: those declared, then any other found in its
// translation lines in order of first appearance. `ownLanguage` is the
// first of them ("pt" when nothing is declared).
struct ScriptLanguages {
    QString own = QStringLiteral("pt");
    QStringList all;       // own first
    bool declared = false; // the header names them
};
ScriptLanguages scriptLanguages(const QList<Block> &blocks);

// The translation of `lang` in `block`, or nullptr.
const Translation *translationIn(const Block &block, QStringView lang);

// What a projection of `lang` shows for `block`: its text lines when `lang`
// is the script's own language, otherwise that translation's lines (empty
// when the block has none).
QStringList linesIn(const Block &block, QStringView lang, QStringView ownLanguage);

// The line that starts a translation of `lang` ("#[en] " + text).
QString translationLineText(QStringView lang, QStringView text);

} // namespace ombrel::script
