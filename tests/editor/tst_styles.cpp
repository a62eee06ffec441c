/*
 * Checks how one line of a script is cut into styled pieces and how the row count passes from line
 * to line. The table test gives styleLine() a line, its row and a fake width limit, and describe()
 * turns the result into text that can be compared. A separate test feeds the returned row into the
 * next call, as a caller going through a whole script has to do.
 */
#include "editor/style/LineStyles.h"

#include <QTest>

using namespace ombrel::editor;

namespace {

// "text:styles" for each piece, joined by " | "; unstyled pieces are left out.
QString describe(const QString &line, const StyledLine &styled)
{
    // Pieces carry only a start and a length, so their text is cut out of the line again here.
    QStringList out;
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
    // The spaces next to the inner markers belong to the bold pieces, and "b" carries both styles
    // at once.
    QTest::newRow("italic inside bold") << "**a *b* c**" << 0 << -1
                                        << "**:fmt-mark | a :strong | *:fmt-mark | b:strong em | *:fmt-mark |  c:strong | **:fmt-mark";
    QTest::newRow("unpaired marker") << "a **b" << 0 << -1 << "**:fmt-bad";
    QTest::newRow("escaped asterisk") << "a \\* b" << 0 << -1 << "\\*:fmt-esc";
    QTest::newRow("cut where the width ends") << "abcdefgh" << 0 << 5 << "fgh:over";
    // The four asterisks take no width: "abc" and "de" fill the five places, so "fgh" is over.
    QTest::newRow("markers do not count") << "**abc**defgh" << 0 << 5 << "**:fmt-mark | abc:strong | **:fmt-mark | fgh:over";
    // "a", "b" and the escaped asterisk fill the three places, as the backslash takes none.
    QTest::newRow("escape counts one") << "ab\\*cdefg" << 0 << 3 << "\\*:fmt-esc | cdefg:over";
    // Rows count from 0, so row 5 is the sixth line and the first beyond maxLines.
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
    // No value means no width limit, which is what -1 in the table stands for.
    source.lineFit = [fit](const QString &) { return fit < 0 ? std::nullopt : std::optional<int>(fit); };
    QCOMPARE(describe(line, styleLine(line, row, source)), styles);
}

void StylesTest::rowsCountTextLinesOnly()
{
    LineFitSource none;
    int row = 0;
    // Each call gets the row returned by the one before: "um" makes it 1, the note and the hidden
    // line leave it there, and "dois" makes it 2.
    for (const char *l : {"um", "# nota", "#! escondida", "dois"})
        row = styleLine(QString::fromUtf8(l), row, none).row;
    QCOMPARE(row, 2);
    // An empty line ends the surtitle, so the count starts again at 0.
    QCOMPARE(styleLine(QString(), row, none).row, 0);
}

QTEST_MAIN(StylesTest)
#include "tst_styles.moc"
