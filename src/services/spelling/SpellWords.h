#pragma once
// The words of a script line worth checking: Unicode word boundaries
// (UAX #29, through QTextBoundaryFinder) over the line as the audience reads
// it, so that bold and italic markers ("**", "*", "\*") neither split nor
// join words; words with a digit ("1º", "1815") and pieces without a letter
// are left out. Offsets count UTF-16 code units of the line as written.
#include <QList>
#include <QString>
#include <QStringView>

namespace ombrel::spelling {

struct WordSpan {
    int from = 0;       // in the line as written
    int length = 0;     // up to the end of the word's last letter there
    QString word;       // without markers
    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// The words of `line` from `offset` on (a translation line starts checking
// after its "#[en] ").
QList<WordSpan> wordsToCheck(const QString &line, int offset = 0);

} // namespace ombrel::spelling
