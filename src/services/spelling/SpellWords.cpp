/*
 * Picks the words to spell-check out of a marked-up line and gives their places in that line. The
 * markup tokens are first flattened into plain text, with a parallel list holding the original
 * index of each character. Word boundaries are then searched in the plain text, and each word
 * found is mapped back through that list, so the two must grow in step.
 */
#include "services/spelling/SpellWords.h"

#include "script/Markup.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace ombrel::spelling {

namespace {

bool hasLetter(QStringView word)
{
    for (QChar c : word)
        if (c.isLetter())
            return true;
    return false;
}

bool hasDigit(QStringView word)
{
    for (QChar c : word)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

QList<WordSpan> wordsToCheck(const QString &line, int offset)
{
    // An offset past the end leaves an empty part, and so no words.
    offset = std::clamp(offset, 0, int(line.size()));
    const QStringView part = QStringView(line).sliced(offset);
    // The plain text and, for each of its characters, where it stands in the line.
    QString plain;
    QList<int> at;
    plain.reserve(part.size());
    at.reserve(part.size());
    const script::fmt::Analysis analysis = script::fmt::analyseUncached(part);
    for (const script::fmt::Token &t : analysis.toks) {
        if (t.k == script::fmt::Token::Text) {
            plain += part.sliced(t.pos, t.len);
            for (int i = 0; i < t.len; ++i)
                at.append(offset + t.pos + i);
        } else if (t.bad) {
            // An unpaired marker shows as asterisks.
            for (int i = 0; i < t.len; ++i) {
                plain += u'*';
                at.append(offset + t.pos + i);
            }
        } else if (t.k == script::fmt::Token::Escape) {
            // A literal asterisk: no letter, so it ends a word.
            plain += u'*';
            // Points at the token's last character, the asterisk itself.
            at.append(offset + t.pos + t.len - 1);
        }
        // Paired and unpaired markers vanish: "co**ra**ção" is one word.
    }
    QList<WordSpan> words;
    if (plain.isEmpty())
        return words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, plain);
    int start = -1;
    for (qsizetype pos = finder.position(); pos >= 0; pos = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        // The end is handled before the start because one boundary can close a word and open the
        // next; the other way round, the new start would overwrite the old one.
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = QStringView(plain).sliced(start, pos - start);
            if (hasLetter(word) && !hasDigit(word)) {
                const int from = at[start];
                // Taken from the last letter rather than the next character, which may not exist
                // and would pull in closing markers. For "co**ra**ção" the letters stand at 0, 1,
                // 4, 5, 8, 9, 10, so the span is 0 with length 11 for a word of 7 letters.
                const int to = at[pos - 1] + 1;
                words.append(WordSpan{from, to - from, word.toString()});
            }
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = int(pos);
        if (pos >= plain.size())
            break;
    }
    return words;
}

} // namespace ombrel::spelling
