/*
 * Writes surtitle rows as a small markup and reads them back. The writer escapes the text, so the
 * reader can take each match of its tag pattern for a real tag. The reader walks from tag to tag
 * and hands the text between them to flush(), which stores it under the bold, italic and row flags
 * in force before the tag changes them.
 */
#include "presentation/ProjectionMessage.h"

#include <QRegularExpression>

namespace ombrel::presentation {

namespace {

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The ampersand comes last: the text &lt; is written as &amp;lt; and must return as &lt;, but
    // replacing &amp; first would turn it into <.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString surtitleMarkup(const TextBlock &text)
{
    QString out = QStringLiteral("<div>");
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("<br>");
        out += QStringLiteral("<span>");
        for (const Run &run : text[i]) {
            QString piece = escaped(run.text);
            if (run.italic)
                piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
            if (run.bold)
                piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
            out += piece;
        }
        out += QStringLiteral("</span>");
    }
    return out + QStringLiteral("</div>");
}

TextBlock parseSurtitleMarkup(const QString &markup)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z]+)>"));
    TextBlock block;
    Row row;
    bool bold = false, italic = false, inRow = false;
    qsizetype at = 0;
    auto flush = [&](qsizetype end) {
        // Text outside a span is dropped. Neighbouring pieces with the same flags are joined, so
        // two equal runs come back as one.
        if (end > at && inRow) {
            const QString text = unescaped(markup.mid(at, end - at));
            if (!row.isEmpty() && row.last().bold == bold && row.last().italic == italic)
                row.last().text += text;
            else
                row.append(Run{text, bold, italic});
        }
    };
    for (auto it = tag.globalMatch(markup); it.hasNext();) {
        const auto m = it.next();
        flush(m.capturedStart());
        at = m.capturedEnd();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2);
        if (name == QLatin1String("b"))
            bold = !closing;
        else if (name == QLatin1String("i"))
            italic = !closing;
        else if (name == QLatin1String("span")) {
            if (closing) {
                // An empty span still adds an empty row, which keeps the row count; a span that is
                // never closed adds none. Rows come from spans alone, so the br tags have no
                // effect.
                block.append(row);
                row.clear();
            }
            inRow = !closing;
        }
    }
    return block;
}

} // namespace ombrel::presentation
