/*
 * Feeds small hand-made slide and notes parts to readSlideText and readNotesText and compares the
 * lines and the hidden flag they return. The helpers nest: run makes one text run, shape wraps
 * paragraphs in a text shape, and slide wraps shapes in a whole part with its namespaces declared.
 * Text comes back in script markup, so literal asterisks, and backslashes next to a style marker,
 * have to be written so that they are not taken for something else.
 */
#include "exchange/pptx/PptxReader.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

// The attributes are pasted straight after the namespace declarations, so a value has to begin
// with a space, as in the show rows.
QByteArray slide(const QString &shapes, const QString &sldAttributes = {})
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<p:sld"
                           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                           " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"")
            + sldAttributes + QStringLiteral("><p:cSld><p:spTree>") + shapes
            + QStringLiteral("</p:spTree></p:cSld></p:sld>"))
        .toUtf8();
}

// ph is a whole p:ph element; left empty, the shape is not a placeholder.
QString shape(const QString &paragraphs, const QString &ph = {})
{
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"x\"/><p:cNvSpPr/><p:nvPr>") + ph
        + QStringLiteral("</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/>") + paragraphs
        + QStringLiteral("</p:txBody></p:sp>");
}

// The text goes in unescaped, which lets rows pass entities of their own. props has to begin with
// a space because it follows the lang attribute.
QString run(const QString &text, const QString &props = {})
{
    return QStringLiteral("<a:r><a:rPr lang=\"pt-PT\"") + props + QStringLiteral("/><a:t>") + text + QStringLiteral("</a:t></a:r>");
}

} // namespace

class TestSlideReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsSlideText_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two line breaks give three lines")
            << slide(shape("<a:p>" + run("um") + "<a:br/>" + run("dois") + "<a:br><a:rPr/></a:br>" + run("três") + "</a:p>"))
            << QStringList{"um", "dois", "três"};
        QTest::newRow("two paragraphs give two lines")
            << slide(shape("<a:p>" + run("um") + "</a:p><a:p>" + run("dois") + "</a:p>")) << QStringList{"um", "dois"};
        QTest::newRow("empty paragraph between text stays an empty line")
            << slide(shape("<a:p>" + run("um") + "</a:p><a:p><a:endParaRPr/></a:p><a:p>" + run("dois") + "</a:p>"))
            << QStringList{"um", "", "dois"};
        // The leading empty paragraph and the last one, which holds a single space, both go.
        // Within a kept line just the trailing spaces are cut, so the two in front of um stay.
        QTest::newRow("blank lines at both ends and trailing spaces go")
            << slide(shape("<a:p/><a:p>" + run("  um  ") + "</a:p><a:p>" + run(" ") + "</a:p>")) << QStringList{"  um"};
        // From italic to bold italic only the bold marker is added, since italic is still open;
        // the three asterisks at the end close both. The values true and 1 count alike.
        QTest::newRow("bold, italic and both as markup")
            << slide(shape("<a:p>" + run("Não", " b=\"1\"") + run(" quero ") + run("nada", " i=\"true\"") + run(" mesmo", " b=\"true\" i=\"1\"") + "</a:p>"))
            << QStringList{"**Não** quero *nada** mesmo***"};
        // After a the bold ends while italic goes on, so two asterisks are written. Between b and
        // c italic closes and bold opens, one and two asterisks in a row.
        QTest::newRow("bold italic then italic keeps its markers apart")
            << slide(shape("<a:p>" + run("a", " b=\"1\" i=\"1\"") + run("b", " i=\"1\"") + run("c", " b=\"1\"") + "</a:p>"))
            << QStringList{"***a**b***c**"};
        // Runs of equal style give no marker between them, and b="0" counts as not bold.
        QTest::newRow("runs of one state are joined")
            << slide(shape("<a:p>" + run("a", " b=\"1\"") + run("b", " b=\"1\"") + run("c", " b=\"0\"") + "</a:p>"))
            << QStringList{"**ab**c"};
        // A backslash right before a marker would escape its asterisk, so trailing backslashes
        // move behind the marker: the one after a goes in front of b, the one after b in front of
        // c. After c the closing marker is followed by four: the two moved ones, the literal one
        // of the last run and the one that escapes its asterisk.
        QTest::newRow("backslash before a style change goes after the marker")
            << slide(shape("<a:p>" + run("a\\") + run("b\\", " b=\"1\"") + run("c\\\\", " i=\"1\"") + run("\\*d") + "</a:p>"))
            << QStringList{"a**\\b***\\c*\\\\\\\\*d"};
        // The same move at the end of a line, where the backslash would otherwise escape the
        // closing bold marker.
        QTest::newRow("backslash ending a styled line goes after its closing marker")
            << slide(shape("<a:p>" + run("x") + run("a\\", " b=\"1\"") + "</a:p>")) << QStringList{"x**a**\\"};
        QTest::newRow("literal asterisk is escaped")
            << slide(shape("<a:p>" + run("5 * 3") + "</a:p>")) << QStringList{"5 \\* 3"};
        // Entities are decoded once: an escaped ampersand followed by amp; gives the text &amp;
        // and not a lone ampersand. The references 233 and hexadecimal 41 are é and A.
        QTest::newRow("entities and character references")
            << slide(shape("<a:p>" + run("&lt;a&gt; &amp;amp; &quot;b&quot; &apos;c&apos; &#233;&#x41;") + "</a:p>"))
            << QStringList{"<a> &amp; \"b\" 'c' éA"};
        QTest::newRow("fields give their text")
            << slide(shape("<a:p><a:fld id=\"{1}\" type=\"slidenum\"><a:rPr b=\"1\"/><a:t>12</a:t></a:fld></a:p>"))
            << QStringList{"**12**"};
        QTest::newRow("only the first text of a run")
            << slide(shape("<a:p><a:r><a:t>um</a:t><a:t>dois</a:t></a:r></a:p>")) << QStringList{"um"};
        QTest::newRow("shapes inside groups, in document order")
            << slide(shape("<a:p>" + run("fora") + "</a:p>") + "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>"
                     + shape("<a:p>" + run("dentro") + "</a:p>") + "<p:grpSp>" + shape("<a:p>" + run("fundo") + "</a:p>")
                     + "</p:grpSp></p:grpSp>")
            << QStringList{"fora", "dentro", "fundo"};
        // Placeholders are told apart by type, and one without a type, such as the idx 1 body, is
        // read like ordinary text.
        QTest::newRow("slide number, date and footer placeholders are skipped")
            << slide(shape("<a:p>" + run("12") + "</a:p>", "<p:ph type=\"sldNum\" sz=\"quarter\" idx=\"12\"/>")
                     + shape("<a:p>" + run("hoje") + "</a:p>", "<p:ph type=\"dt\"/>")
                     + shape("<a:p>" + run("rodapé") + "</a:p>", "<p:ph type=\"ftr\"/>")
                     + shape("<a:p>" + run("legenda") + "</a:p>", "<p:ph type=\"title\"/>")
                     + shape("<a:p>" + run("corpo") + "</a:p>", "<p:ph idx=\"1\"/>"))
            << QStringList{"legenda", "corpo"};
        QTest::newRow("text outside shapes is not read")
            << slide("<p:graphicFrame><a:p>" + run("tabela") + "</a:p></p:graphicFrame>") << QStringList{};
        // The end tag of the shape tree meets a paragraph that is still open, and reading stops
        // there. The first shape was complete and is kept; dois belongs to the unfinished
        // paragraph and is not returned.
        QTest::newRow("malformed part gives what came before the fault")
            << slide(shape("<a:p>" + run("um") + "</a:p>") + "<p:sp><a:p>" + run("dois")).left(10000) << QStringList{"um"};
    }
    void readsSlideText()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, lines);
        QCOMPARE(readSlideText(xml).lines, lines);
    }

    void readsHiddenFlag_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("no show attribute") << "" << false;
        QTest::newRow("show 0") << " show=\"0\"" << true;
        QTest::newRow("show false") << " show=\"false\"" << true;
        QTest::newRow("show 1") << " show=\"1\"" << false;
    }
    // The slide has no shapes, so the flag must be read from the root element whether or not there
    // is text.
    void readsHiddenFlag()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, hidden);
        QCOMPARE(readSlideText(slide({}, attributes)).hidden, hidden);
    }

    // Of the four shapes just the body placeholder counts; the image, the slide number and the
    // shape without a placeholder are skipped. Unlike slide lines, note lines are trimmed at both
    // ends and empty ones are dropped even in the middle. The 12 inside the body stays, as does
    // the bold markup, while the asterisk in 5 * 3 is not escaped.
    void notesComeFromBodyPlaceholders()
    {
        const QByteArray notes = slide(
            shape("<a:p>" + run("imagem") + "</a:p>", "<p:ph type=\"sldImg\"/>")
            + shape("<a:p>" + run("12") + "</a:p><a:p>" + run("  FOCON 245 ") + "</a:p><a:p/><a:p>" + run("5 * 3", " b=\"1\"") + "</a:p>",
                    "<p:ph type=\"body\" idx=\"1\"/>")
            + shape("<a:p>" + run("12") + "</a:p>", "<p:ph type=\"sldNum\" sz=\"quarter\" idx=\"5\"/>")
            + shape("<a:p>" + run("solto") + "</a:p>"));
        QCOMPARE(readNotesText(notes), (QStringList{"12", "FOCON 245", "**5 * 3**"}));
    }
};

QTEST_GUILESS_MAIN(TestSlideReader)
#include "tst_slide_reader.moc"
