#pragma once
// The checks of a script's translations, run after a parse because they need
// the script's languages: a surtitle without a translation, markup errors
// inside a translation and, through `TranslationFit`, translations longer
// than fit the projection.
#include "script/Block.h"

#include <QStringList>
#include <functional>

namespace ombrel::script {

class BlockCache;

// "inglês (en)"; the code alone for a language without a Portuguese name here.
QString languageName(QStringView code);

QString missingTranslationWarning(QStringView lang);
// A message about a translation, named by its language ("tradução em inglês (en): …").
QString translationMessage(QStringView lang, const QString &message);
// "tradução por atualizar: inglês (en), francês (fr)".
QString staleTranslationWarning(const QStringList &langs);

// The fit warnings of one translation's lines (as FitCheck gives them for
// text lines), measured for the outputs that show `lang`.
using TranslationFit = std::function<QStringList(const QString &lang, const QStringList &lines)>;

// On every surtitle (`sub`) of a script with more than one language: the
// missing translations (warnings), the unpaired markers of each translation
// (errors, kept in front of the warnings as parse does) and, when `fit` is
// given, its warnings. With the `cache` the blocks were just parsed with, an
// unchanged surtitle keeps the results of its last check for the same
// languages.
void checkTranslations(Blocks &blocks, const TranslationFit &fit = {}, BlockCache *cache = nullptr);

// Appends an error to a parsed block, keeping the errors in front of `warn`.
void addBlockError(Block &block, const QString &message);

} // namespace ombrel::script
