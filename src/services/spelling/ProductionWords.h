#pragma once
// The production's own words (characters' names, places) that the
// dictionaries do not know, kept beside the script as
// "<script name without extension>.palavras.txt": plain UTF-8, one word a
// line, sorted, so that it reads and merges well in any text editor.
#include "script/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace ombrel::spelling {

// "/p/Carmen.ombrel" → "/p/Carmen.palavras.txt"; empty for a script without a file.
QString productionWordsPath(const QString &scriptPath);

// A missing file is an empty list. Blank lines and lines beginning "#" are
// skipped; words are trimmed and NFC.
Result<QStringList> readProductionWords(const QString &path);
// Writes the words sorted, without repeats, through QSaveFile.
Status writeProductionWords(const QString &path, const QStringList &words);

// The production's words as the check asks them: "Carmen" also accepts
// "CARMEN", and "lisboeta" also "Lisboeta" and "LISBOETA", as a dictionary
// entry does.
class WordSet {
public:
    WordSet() = default;
    explicit WordSet(const QStringList &words);
    bool contains(const QString &word) const;
    void add(const QString &word);
    const QStringList &words() const { return m_words; }
    bool isEmpty() const { return m_words.isEmpty(); }

private:
    QStringList m_words;
    QSet<QString> m_exact;
    QSet<QString> m_lower;   // entries written all in small letters
    QSet<QString> m_upper;   // every entry in capitals
};

} // namespace ombrel::spelling
