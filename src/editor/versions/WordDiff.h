#pragma once
// Word comparison of two lines: tokens are runs of white space or runs of
// other characters; the differing non-blank tokens are marked.
#include <QList>
#include <QString>

namespace ombrel::editor {

struct WordPiece {
    QString text;
    bool marked = false;   // deleted in the first line, inserted in the second
    bool operator==(const WordPiece &) const = default;
};

struct WordMarks {
    QList<WordPiece> first, second;
};

QStringList wordTokens(const QString &line);
WordMarks compareWords(const QString &first, const QString &second);

// The pieces as HTML, marked ones in a span with `markStyle`.
QString markedHtml(const QList<WordPiece> &pieces, const QString &markStyle);

} // namespace ombrel::editor
