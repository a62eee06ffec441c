#pragma once
// Literal search in the script: a precomposed and a decomposed accented
// letter are the same letter, accents count ("e" never finds "é"), case
// counts only when asked.
#include <QList>
#include <QString>
#include <optional>

namespace ombrel::editor {

struct TextRange {
    int from = 0;
    int to = 0;
    bool operator==(const TextRange &) const = default;
};

class FindText {
public:
    FindText(const QString &text, bool matchCase);

    // Every match of `query` from the start, at most `limit`.
    QList<TextRange> all(const QString &query, int limit = -1) const;
    // The first match starting at or after `from`, or the last one ending at
    // or before `to` (backward); none when there is none.
    std::optional<TextRange> next(const QString &query, int from) const;
    std::optional<TextRange> previous(const QString &query, int to) const;

    // Only matches inside one of `ranges` (in text order, apart) count from
    // now on; an empty optional lifts the limit.
    void setScope(std::optional<QList<TextRange>> ranges) { m_scope = std::move(ranges); }
    // Whether [from, to) lies inside the scope (always without one).
    bool inScope(int from, int to) const;

    // Whether `selected` is `query` under the same rules.
    bool same(const QString &selected, const QString &query) const;

private:
    QString folded(const QString &s) const;
    // Match starting at position `at` of the folded text, checked against the letters around it.
    bool matchesAt(const QString &query, qsizetype at) const;

    bool m_case;
    std::optional<QList<TextRange>> m_scope;
    QString m_folded;          // the text decomposed (and lower-cased)
    QList<int> m_origin;       // for each folded unit, the original position it came from
    int m_length = 0;
};

} // namespace ombrel::editor
