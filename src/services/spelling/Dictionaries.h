#pragma once
// Where the Hunspell dictionary of a language is: the files "<name>.aff" and
// "<name>.dic" in one of the dictionary folders, found by the language code
// of the script ("pt" → pt_PT, "en" → en_US, "pt-BR" → pt_BR).
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::spelling {

struct DictionaryFiles {
    QString aff;
    QString dic;
    QString name;   // "pt_PT"
};

// The folders Debian's dictionary packages install into.
QStringList defaultDictionaryDirs();

// The names tried for `lang`, best first: the region given, then the usual
// region of the language, then the bare language ("fr").
QStringList dictionaryNames(const QString &lang);

// The first name of `dictionaryNames` whose two files exist in one of `dirs`
// (the folders in order), then any other region of the language in those
// folders; none when the language has no dictionary there.
std::optional<DictionaryFiles> findDictionary(const QString &lang, const QStringList &dirs);

} // namespace ombrel::spelling
