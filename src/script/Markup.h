#pragma once
// Bold ("**") and italic ("*") inside one line of a surtitle, "\*" for a
// literal asterisk. Offsets and lengths count UTF-16 code units.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ombrel::script::fmt {

struct Token {
    enum Kind { Text, Bold, Italic, Escape };   // "t", "b", "i", "esc"
    Kind k = Text;
    int pos = 0;
    int len = 0;
    bool bad = false;   // a marker without partner
    friend bool operator==(const Token &, const Token &) = default;
};

struct Run {
    QString t;          // never empty
    bool b = false;
    bool i = false;
    friend bool operator==(const Run &, const Run &) = default;
};

struct Analysis {
    QList<Token> toks;
    QList<Run> runs;
    QStringList open;   // unpaired markers in line order, "**" or "*"
};

// Cached by the exact line text (up to 2000 lines, then the cache starts
// over; one cache per thread). The result is shared: never change it.
std::shared_ptr<const Analysis> analyse(const QString &line);

// The line as the audience reads it, without markers.
QString plain(const QString &line);

// The runs as formatted text, each run's text passed through `escape`, italic
// inside bold: "<b><i>…</i></b>".
using Escape = std::function<QString(const QString &)>;
QString html(const QString &line, const Escape &escape);

// The unpaired markers; not empty means a markup error.
QStringList unclosed(const QString &line);

// Whether `unclosed` would be non-empty, without analysing or caching:
// what the checks of every reparse need.
bool hasUnclosed(QStringView line);

// Analysis without the cache.
Analysis analyseUncached(QStringView line);

} // namespace ombrel::script::fmt
