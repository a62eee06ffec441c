/*
 * Checks the inline markup of a line, where ** is bold, * is italic and a backslash makes an
 * asterisk literal, and the dashes that open a speaker's words. fmt::analyse() yields tokens, runs
 * of evenly styled text and the markers left open; plain text, HTML and the unclosed checks are
 * compared for the same kind of line. Its results are shared through a cache, so callers hold them
 * by pointer. kinds() and runs() write tokens and runs as short strings to keep the tables
 * readable. normaliseDashes() works on the raw line and is tested by itself.
 */
#include "script/Dashes.h"
#include "script/Markup.h"
#include <QTest>

using namespace ombrel::script;

namespace {

QString kinds(const QList<fmt::Token> &toks)
{
    // Indexed by the token's kind, so the order has to follow the enumeration: text, bold, italic,
    // escape.
    static const char *names[] = {"t", "b", "i", "esc"};
    QStringList out;
    for (const fmt::Token &t : toks)
        out.append(QString::fromLatin1(names[t.k]) + (t.bad ? QStringLiteral("!") : QString()));
    return out.join(u' ');
}

// "B<Não>", "I<a>", "<plain>"
QString runs(const QList<fmt::Run> &rs)
{
    QStringList out;
    for (const fmt::Run &r : rs)
        out.append(QString(r.b ? "B" : "") + (r.i ? "I" : "") + u'<' + r.t + u'>');
    return out.join(u' ');
}

} // namespace

class TestMarkup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void analyse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tokens");   // "!" marks a bad marker
        QTest::addColumn<QString>("runs");
        QTest::addColumn<QStringList>("open");

        QTest::newRow("bold word") << "**Não** quero" << "b t b t" << "B<Não> < quero>" << QStringList{};
        // The last asterisk finds no partner and is put back as text, joined to the space before
        // it in a single run.
        QTest::newRow("buffer runs on across a bad marker") << "*a* *b" << "i t i t i! t" << "I<a> < *b>" << QStringList{"*"};
        QTest::newRow("bold and italic both unpaired") << "**a*" << "b! t i!" << "<**a*>" << QStringList{"**", "*"};
        // The pair encloses nothing, so there are two good markers and no run.
        QTest::newRow("four asterisks are two bold markers") << "****" << "b b" << "" << QStringList{};
        // Markers are taken from the left with the longer one first: ** and then *. Neither finds
        // a partner, so the three asterisks remain as text.
        QTest::newRow("three asterisks are bold then italic") << "***" << "b! i!" << "<***>" << QStringList{"**", "*"};
        QTest::newRow("empty line") << "" << "" << "" << QStringList{};
        QTest::newRow("escaped asterisk") << "a\\*b" << "t esc t" << "<a*b>" << QStringList{};
        QTest::newRow("backslash before a letter is text") << "a\\b" << "t" << "<a\\b>" << QStringList{};
        QTest::newRow("italic left open after bold") << "**a**b*" << "b t b t i!" << "B<a> <b*>" << QStringList{"*"};
        // The unpaired ** does not interrupt the italic around it: a**b stays one run.
        QTest::newRow("single bold inside italic stays literal") << "*a**b*" << "i t b! t i" << "I<a**b>" << QStringList{"**"};
        // Styles may cross. Bold opens, italic opens, bold closes, italic closes, and the middle
        // stretch carries both.
        QTest::newRow("overlapping bold and italic") << "**a *b** c*" << "b t i t b t i" << "B<a > BI<b> I< c>" << QStringList{};
        // The backslash takes the second asterisk with it, which leaves the third as a single
        // marker closing the italic.
        QTest::newRow("escape next to markers") << "*\\**" << "i esc i" << "I<*>" << QStringList{};
        QTest::newRow("trailing backslash") << "a\\" << "t" << "<a\\>" << QStringList{};
    }
    void analyse()
    {
        QFETCH(QString, line);
        QFETCH(QString, tokens);
        QFETCH(QString, runs);
        QFETCH(QStringList, open);
        const auto a = fmt::analyse(line);
        QCOMPARE(kinds(a->toks), tokens);
        // The fetched column is also called runs and hides the function, hence the leading colons.
        QCOMPARE(::runs(a->runs), runs);
        QCOMPARE(a->open, open);
        QCOMPARE(fmt::unclosed(line), open);
        QCOMPARE(fmt::hasUnclosed(line), !open.isEmpty());
        // Tokens cover the line without gaps.
        int pos = 0;
        for (const fmt::Token &t : a->toks) {
            QCOMPARE(t.pos, pos);
            pos += t.len;
        }
        // Together with the loop this shows that no character is lost at the end; an empty line
        // has no tokens and length 0.
        QCOMPARE(pos, line.size());
    }

    void tokenPositions()
    {
        const auto a = fmt::analyse(QStringLiteral("*a**b*"));
        // Each token is kind, position, length and whether it is bad. The two-character marker at
        // 2 pushes the next text to 4, and the lengths add up to the 6 characters of the line.
        const QList<fmt::Token> expected{{fmt::Token::Italic, 0, 1, false}, {fmt::Token::Text, 1, 1, false},
                                         {fmt::Token::Bold, 2, 2, true}, {fmt::Token::Text, 4, 1, false},
                                         {fmt::Token::Italic, 5, 1, false}};
        QCOMPARE(a->toks, expected);
    }

    void plainAndHtml_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("bold then plain") << "**Não** quero" << "Não quero" << "<b>Não</b> quero";
        // The closing markers are read as ** and then *, which crosses the opening order. The HTML
        // is still properly nested, since each run gets its own tags.
        QTest::newRow("bold encloses italic") << "***x***" << "x" << "<b><i>x</i></b>";
        QTest::newRow("escape function applied to run text") << "*<a>* & b" << "<a> & b" << "<i>&lt;a&gt;</i> &amp; b";
        QTest::newRow("unpaired marker kept literally") << "*a" << "*a" << "*a";
        QTest::newRow("escaped asterisk") << "5 \\* 3" << "5 * 3" << "5 * 3";
    }
    void plainAndHtml()
    {
        QFETCH(QString, line);
        QFETCH(QString, plain);
        QFETCH(QString, html);
        QCOMPARE(fmt::plain(line), plain);
        // The escape function sees only the text of the runs, so the b and i tags stay tags while
        // < and & in the text are escaped.
        QCOMPARE(fmt::html(line, [](const QString &s) { return s.toHtmlEscaped(); }), html);
    }

    void cacheSharesAndStartsOver()
    {
        const QString line = QStringLiteral("**cached**");
        const auto first = fmt::analyse(line);
        // The same address, not just equal content: the second call got the stored result.
        QCOMPARE(fmt::analyse(line).get(), first.get());
        // The lines are all different, so each adds a result until the cache starts over.
        for (int i = 0; i < 2100; ++i)
            fmt::analyse(QStringLiteral("*linha %1*").arg(i));
        // The cache started over; the old result is still valid for its holder.
        QCOMPARE(runs(first->runs), QStringLiteral("B<cached>"));
        // The line is found or analysed again with the same outcome; callers cannot tell the
        // difference.
        QCOMPARE(runs(fmt::analyse(line)->runs), QStringLiteral("B<cached>"));
        QCOMPARE(runs(fmt::analyse(QStringLiteral("*linha 7*"))->runs), QStringLiteral("I<linha 7>"));
    }

    void dashes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // At the start of a line the dash gets exactly one space behind it, whatever stood there
        // before.
        QTest::newRow("hyphen at the start") << "-Vem!" << "– Vem!";
        QTest::newRow("en dash and space stay") << "– Vem" << "– Vem";
        QTest::newRow("en dash without space") << "–Vem" << "– Vem";
        QTest::newRow("several spaces after the start dash") << "-  \tVem" << "– Vem";
        // Further on, a hyphen counts as a speaker's dash only with white space before it and a
        // character directly after. "bem-vindo" lacks the first, "a - b" and "a -" the second.
        QTest::newRow("second speaker") << "Sim. -Não" << "Sim. – Não";
        QTest::newRow("hyphenated word") << "bem-vindo" << "bem-vindo";
        QTest::newRow("spaced hyphen") << "a - b" << "a - b";
        QTest::newRow("hyphen at the end") << "a -" << "a -";
        // White space in front of the dash is kept as it is; only the dash and what follows it
        // change.
        QTest::newRow("after a tab") << "\t-x" << "\t– x";
        QTest::newRow("after a no-break space") << "a\u00A0-b" << "a\u00A0– b";
        QTest::newRow("empty") << "" << "";
        // The start rule holds even with nothing after the hyphen, so the result ends in a space.
        QTest::newRow("lone hyphen") << "-" << "– ";
    }
    void dashes()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(normaliseDashes(line), expected);
    }
};

// Only strings are handled here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestMarkup)
#include "tst_markup.moc"
