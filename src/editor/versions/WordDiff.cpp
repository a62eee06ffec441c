/*
 * Splits two lines into tokens, finds their longest common subsequence and reads it back as pieces
 * for each side, ready for markedHtml. Blanks are tokens too, and unmatched ones are kept without
 * a mark, so the pieces of a side joined together give its whole line.
 */
#include "editor/versions/WordDiff.h"

#include <QStringList>
#include <vector>

namespace ombrel::editor {

QStringList wordTokens(const QString &line)
{
    QStringList tokens;
    qsizetype start = 0;
    // A token is closed when the kind of character changes or the line ends, the end being tested
    // first so that no character past it is read. "a  b" gives "a", two spaces and "b"; an empty
    // line gives no tokens.
    for (qsizetype i = 1; i <= line.size(); ++i) {
        if (i == line.size() || line[i].isSpace() != line[start].isSpace()) {
            tokens << line.mid(start, i - start);
            start = i;
        }
    }
    return tokens;
}

WordMarks compareWords(const QString &first, const QString &second)
{
    QStringList a = wordTokens(first), b = wordTokens(second);
    // A "line" of a file that is no script could fill memory: past these
    // sizes each side is one token, wholly deleted and inserted.
    if (a.size() >= 60000 || b.size() >= 60000 || (a.size() + 1) * (b.size() + 1) > 4'000'000) {
        a = QStringList{first};
        b = QStringList{second};
    }
    const qsizetype m = a.size(), n = b.size();
    // One line of surtitle text is short: 16-bit counts are plenty.
    const qsizetype width = n + 1;
    // Cell (i, j) holds how many tokens the rest of a from i and the rest of b from j have in
    // common. The extra row and column stay 0 as the base, so filling runs from the end backwards.
    // "a b" against "a c" gives 2 at (0, 0): the "a" and the space.
    std::vector<quint16> table(std::size_t((m + 1) * width), 0);
    auto at = [&](qsizetype i, qsizetype j) -> quint16 & { return table[std::size_t(i * width + j)]; };
    for (qsizetype i = m - 1; i >= 0; --i)
        for (qsizetype j = n - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? quint16(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));

    WordMarks out;
    auto blank = [](const QString &t) { return !t.isEmpty() && t.front().isSpace(); };
    qsizetype i = 0, j = 0;
    while (i < m || j < n) {
        if (i < m && j < n && a[i] == b[j]) {
            out.first << WordPiece{a[i++], false};
            out.second << WordPiece{b[j++], false};
        } else if (j >= n || (i < m && at(i + 1, j) >= at(i, j + 1))) {
            out.first << WordPiece{a[i], !blank(a[i])};
            ++i;
        } else {
            out.second << WordPiece{b[j], !blank(b[j])};
            ++j;
        }
    }
    return out;
}

QString markedHtml(const QList<WordPiece> &pieces, const QString &markStyle)
{
    QString html;
    for (const WordPiece &p : pieces) {
        const QString text = p.text.toHtmlEscaped();
        html += p.marked ? QStringLiteral("<span style=\"") + markStyle + QStringLiteral("\">") + text
                               + QStringLiteral("</span>")
                         : text;
    }
    return html;
}

} // namespace ombrel::editor
