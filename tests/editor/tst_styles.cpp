/*
 * Checks how a single editor line is cut into styled pieces, how the row count passes from one
 * line to the next, and which lines count as binary. Table rows supply the line, and describe()
 * flattens the pieces from styleLine into one string that a row can state in full. Width comes
 * from the lineFit callback of a LineFitSource, which the tests fill with simple counts in place
 * of a real measurement. The row returned for a line is the input for the line below it.
 */
#include "editor/style/LineStyles.h"

#include <QTest>

using namespace ombrel::editor;

namespace {

// "text:styles" for each piece, joined by " | "; unstyled pieces are left out.
QString describe(const QString &line, const StyledLine &styled)
{
    QStringList out;
    // Start and length index the raw line, with markers and backslashes still in it, so each
    // styled piece shows exactly the characters it covers.
    for (const StyledPiece &p : styled.pieces)
        if (p.styles)
            out << line.mid(p.start, p.length) + QLatin1Char(':') + styleNames(p.styles);
    return out.join(QStringLiteral(" | "));
}

} // namespace

class StylesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data();
    void lines();
    void rowsCountTextLinesOnly();
    void binaryLines_data();
    void binaryLines();
    void aVeryLongLineIsMeasuredByItsStart();
};

void StylesTest::lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("fit");   // characters that fit; -1 unlimited
    QTest::addColumn<QString>("styles");

    QTest::newRow("header line") << "#= Título: X" << 0 << -1 << "#= Título: X:cabec";
    QTest::newRow("hidden line") << "#! escondida" << 0 << -1 << "#! escondida:hidden";
    QTest::newRow("note line") << "# nota" << 1 << -1 << "# nota:comment";
    QTest::newRow("tira in any case with spaces") << "  [tira] " << 0 << -1 << "  [tira] :tira";
    QTest::newRow("bold pair") << "a **b** c" << 0 << -1 << "**:fmt-mark | b:strong | **:fmt-mark";
    // Styles add up where pairs nest: "b" carries strong and em, and " c" goes back to strong
    // alone after the inner pair closes.
    QTest::newRow("italic inside bold") << "**a *b* c**" << 0 << -1
                                        << "**:fmt-mark | a :strong | *:fmt-mark | b:strong em | *:fmt-mark |  c:strong | **:fmt-mark";
    QTest::newRow("unpaired marker") << "a **b" << 0 << -1 << "**:fmt-bad";
    QTest::newRow("escaped asterisk") << "a \\* b" << 0 << -1 << "\\*:fmt-esc";
    QTest::newRow("cut where the width ends") << "abcdefgh" << 0 << 5 << "fgh:over";
    // Five visible characters fit: "abc" takes three and "de" two, so the overflow starts at
    // "fgh", which is raw position 9.
    QTest::newRow("markers do not count") << "**abc**defgh" << 0 << 5 << "**:fmt-mark | abc:strong | **:fmt-mark | fgh:over";
    // The backslash and its asterisk show as one character: "a", "b" and "\*" use up the three
    // that fit.
    QTest::newRow("escape counts one") << "ab\\*cdefg" << 0 << 3 << "\\*:fmt-esc | cdefg:over";
    // Rows count from 0 and maxLines is 5 in lines(), so row 5 is the first one too many and the
    // whole line is marked.
    QTest::newRow("sixth line is over") << "sexta" << 5 << -1 << "sexta:over";
    QTest::newRow("blank line has no style") << "   " << 3 << -1 << "";
}

void StylesTest::lines()
{
    QFETCH(QString, line);
    QFETCH(int, row);
    QFETCH(int, fit);
    QFETCH(QString, styles);
    LineFitSource source;
    source.maxLines = 5;
    // An empty optional means that the whole line fits; the callback gives the same answer
    // whatever line it is handed.
    source.lineFit = [fit](const QString &) { return fit < 0 ? std::nullopt : std::optional<int>(fit); };
    QCOMPARE(describe(line, styleLine(line, row, source)), styles);
}

void StylesTest::rowsCountTextLinesOnly()
{
    LineFitSource none;
    int row = 0;
    // The row goes 0, 1, 1, 1, 2: the note and the hidden line hand back the row they were given.
    for (const char *l : {"um", "# nota", "#! escondida", "dois"})
        row = styleLine(QString::fromUtf8(l), row, none).row;
    QCOMPARE(row, 2);
    // An empty line ends the block, so the count starts again at 0.
    QCOMPARE(styleLine(QString(), row, none).row, 0);
}

void StylesTest::binaryLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("binary");
    QTest::newRow("plain text") << QStringLiteral("- Não sei, meu amor.") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
    QTest::newRow("greek, cyrillic, chinese, arabic")
        << QStringLiteral("αβγ ЖЗИ 你好 مرحبا") << false;
    // This character takes two UTF-16 units, 0xD83C and 0xDFB5. Together they are text; the last
    // two rows use each half alone, which is binary.
    QTest::newRow("a character beyond the first plane") << QStringLiteral("nota \U0001F3B5") << false;
    QTest::newRow("a null") << QStringLiteral("ab") + QChar(0) + QStringLiteral("c") << true;
    QTest::newRow("an escape") << QStringLiteral("ab\x1b[0m") << true;
    QTest::newRow("a control of the second set") << QStringLiteral("ab") + QChar(0x85) << true;
    QTest::newRow("replacement character") << QStringLiteral("ab\uFFFDc") << true;
    QTest::newRow("unassigned") << QStringLiteral("ab") + QChar(0x0378) << true;
    QTest::newRow("noncharacter") << QStringLiteral("ab") + QChar(0xFDD0) << true;
    QTest::newRow("lone high surrogate at the end") << QStringLiteral("ab") + QChar(0xD83C) << true;
    QTest::newRow("lone low surrogate") << QStringLiteral("a") + QChar(0xDFB5) + QStringLiteral("b") << true;
}

void StylesTest::binaryLines()
{
    QFETCH(QString, line);
    QFETCH(bool, binary);
    QCOMPARE(looksBinary(line), binary);
}

// The overflow of a line of 100 000 characters is found from its start,
// without handing the whole line to the measurement; a long line whose start
// fits is measured whole.
void StylesTest::aVeryLongLineIsMeasuredByItsStart()
{
    QList<qsizetype> asked;
    int fits = 40;
    LineFitSource source;
    // Captures by reference, so the later change of fits reaches the same source, and asked
    // records the size of every string handed over.
    source.lineFit = [&](const QString &l) -> std::optional<int> {
        asked.append(l.size());
        return l.size() > fits ? std::optional<int>(fits) : std::nullopt;
    };
    const QString line = QStringLiteral("**a**") + QString(100000, QLatin1Char('b'));
    StyledLine styled = styleLine(line, 0, source);
    QCOMPARE(asked, QList<qsizetype>{fitMeasuredChars});
    QCOMPARE(styled.pieces.last().styles, unsigned(StOver));
    // The four asterisks take no width. "a" and 39 of the "b" make up the 40 that fit, so the
    // overflow starts at 5 + 39 = 44.
    QCOMPARE(styled.pieces.last().start, 5 + 40 - 1);
    QCOMPARE(styled.pieces.last().start + styled.pieces.last().length, line.size());

    asked.clear();
    fits = 50000;
    styled = styleLine(line, 0, source);
    // The start now fits, so a second call with the whole line follows. The outer parentheses keep
    // the comma in the braces from splitting the macro's arguments.
    QCOMPARE(asked, (QList<qsizetype>{fitMeasuredChars, line.size()}));
    QCOMPARE(styled.pieces.last().styles, unsigned(StOver));
}

QTEST_MAIN(StylesTest)
#include "tst_styles.moc"
