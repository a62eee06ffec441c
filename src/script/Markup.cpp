/*
 * Splits a line into markers, escapes and text, then folds these tokens into runs that each have
 * one bold and one italic state. The tokens cover the line without gaps or overlaps. plain, html
 * and unclosed read the cached analysis, while hasUnclosed counts markers itself and must keep the
 * same idea of a marker as tokenise.
 */
#include "script/Markup.h"
#include <QHash>

namespace ombrel::script::fmt {

namespace {

constexpr qsizetype cacheLimit = 2000;

QList<Token> tokenise(QStringView line)
{
    QList<Token> toks;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = line[i];
        // The order of the tests matters: escapes come before markers and "**" before "*". So
        // "***" reads as bold then italic, and "\**" as an escape then italic.
        if (c == u'\\' && i + 1 < n && line[i + 1] == u'*') {
            toks.append({Token::Escape, int(i), 2, false});
            i += 2;
        } else if (c == u'*' && i + 1 < n && line[i + 1] == u'*') {
            toks.append({Token::Bold, int(i), 2, false});
            i += 2;
        } else if (c == u'*') {
            toks.append({Token::Italic, int(i), 1, false});
            i += 1;
        } else {
            qsizetype j = i + 1;
            // Text ends at an asterisk or at a backslash that escapes one; any other backslash is
            // ordinary text.
            while (j < n && line[j] != u'*' && !(line[j] == u'\\' && j + 1 < n && line[j + 1] == u'*'))
                ++j;
            toks.append({Token::Text, int(i), int(j - i), false});
            i = j;
        }
    }
    return toks;
}

// Markers of one kind pair up in line order, so an odd count leaves the last without a partner: in
// "*a* b*" the third one turns bad.
void markLastBad(QList<Token> &toks, Token::Kind kind)
{
    int count = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < toks.size(); ++i)
        if (toks[i].k == kind) {
            ++count;
            last = i;
        }
    if (count % 2 == 1)
        toks[last].bad = true;
}

} // namespace

Analysis analyseUncached(QStringView line)
{
    Analysis a;
    a.toks = tokenise(line);
    markLastBad(a.toks, Token::Bold);
    markLastBad(a.toks, Token::Italic);

    bool bold = false;
    bool italic = false;
    QString buffer;
    auto flush = [&] {
        // An empty buffer adds no run, so "****" has tokens but no runs.
        if (!buffer.isEmpty())
            a.runs.append({std::exchange(buffer, {}), bold, italic});
    };
    for (const Token &t : std::as_const(a.toks)) {
        const QStringView text = line.sliced(t.pos, t.len);
        if (t.k == Token::Text) {
            buffer += text;
        } else if (t.k == Token::Escape) {
            buffer += u'*';
        } else if (t.bad) {
            // An unpaired marker stays visible as text and does not switch the style.
            buffer += text;
            a.open.append(text.toString());
        } else {
            // The buffered text belongs to the style before this marker, so it has to be flushed
            // before the switch.
            flush();
            (t.k == Token::Bold ? bold : italic) = !(t.k == Token::Bold ? bold : italic);
        }
    }
    flush();
    return a;
}

std::shared_ptr<const Analysis> analyse(const QString &line)
{
    thread_local QHash<QString, std::shared_ptr<const Analysis>> cache;
    if (const auto it = cache.constFind(line); it != cache.cend())
        return it.value();
    auto result = std::make_shared<const Analysis>(analyseUncached(line));
    // Clearing drops only the cache's own references; a caller still holding an analysis keeps it
    // alive.
    if (cache.size() > cacheLimit)
        cache.clear();
    cache.insert(line, result);
    return result;
}

QString plain(const QString &line)
{
    const auto a = analyse(line);
    if (a->runs.size() == 1)
        return a->runs.first().t;
    QString out;
    for (const Run &r : a->runs)
        out += r.t;
    return out;
}

QString html(const QString &line, const Escape &escape)
{
    QString out;
    for (const Run &r : analyse(line)->runs) {
        // Escaping comes before the tags are added, so it cannot alter them. An empty `escape`
        // passes the text through unchanged.
        QString piece = escape ? escape(r.t) : r.t;
        if (r.i)
            piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        if (r.b)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        out += piece;
    }
    return out;
}

QStringList unclosed(const QString &line) { return analyse(line)->open; }

bool hasUnclosed(QStringView line)
{
    // Same scan as the tokeniser: an odd count of either marker leaves one
    // without partner.
    int bold = 0;
    int italic = 0;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (line[i] == u'\\' && i + 1 < n && line[i + 1] == u'*') {
            // Steps over the escaped asterisk, which would otherwise count as an italic marker.
            ++i;
        } else if (line[i] == u'*') {
            if (i + 1 < n && line[i + 1] == u'*') {
                ++bold;
                ++i;
            } else {
                ++italic;
            }
        }
    }
    return bold % 2 == 1 || italic % 2 == 1;
}

} // namespace ombrel::script::fmt
