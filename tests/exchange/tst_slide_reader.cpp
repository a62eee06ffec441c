/*
 * Checks how the text of slides and notes pages is read from their XML. Small builders nest runs
 * in shapes and shapes in a slide, and the reader's result is compared line by line, with bold and
 * italic given as asterisk markers. The rows cover line breaks, markers, placeholders, namespaces,
 * alternate content and the hidden flag. Notes go through a reader of their own, which keeps other
 * shapes and other spaces than the slide reader does.
 */
#include "exchange/pptx/PptxReader.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

// Declares the a, r and p prefixes on the root, so fragments can use them without declaring them
// again. The attributes are pasted straight after the last declaration and must begin with a
// space. The bytes are UTF-8, as the XML declaration says.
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

// The placeholder element goes into p:nvPr, and with none given the shape is an ordinary one. The
// paragraphs must come as whole a:p elements.
QString shape(const QString &paragraphs, const QString &ph = {})
{
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"x\"/><p:cNvSpPr/><p:nvPr>") + ph
        + QStringLiteral("</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/>") + paragraphs
        + QStringLiteral("</p:txBody></p:sp>");
}

// The text is pasted in unescaped, so rows can hold entities and character references but must
// escape a literal < or & themselves. The properties become attributes of a:rPr and must begin
// with a space.
QString run(const QString &text, const QString &props = {})
{
    return QStringLiteral("<a:r><a:rPr lang=\"pt-PT\"") + props + QStringLiteral("/><a:t>") + text + QStringLiteral("</a:t></a:r>");
}

} // namespace

class TestSlideReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a whole slide and the lines expected from it.
    void readsSlideText_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("lines");
        // A break may be an empty element or hold properties of its own, and each form counts as
        // one break.
        QTest::newRow("two line breaks give three lines")
            << slide(shape("<a:p>" + run("um") + "<a:br/>" + run("dois") + "<a:br><a:rPr/></a:br>" + run("três") + "</a:p>"))
            << QStringList{"um", "dois", "três"};
        QTest::newRow("two paragraphs give two lines")
            << slide(shape("<a:p>" + run("um") + "</a:p><a:p>" + run("dois") + "</a:p>")) << QStringList{"um", "dois"};
        // A paragraph with only end properties has no run, yet it must hold its place between two
        // lines of text.
        QTest::newRow("empty paragraph between text stays an empty line")
            << slide(shape("<a:p>" + run("um") + "</a:p><a:p><a:endParaRPr/></a:p><a:p>" + run("dois") + "</a:p>"))
            << QStringList{"um", "", "dois"};
        // The last paragraph holds one space, so it is blank once its trailing space is gone and
        // is dropped like the empty first one. Leading spaces stay, which gives "  um".
        QTest::newRow("blank lines at both ends and trailing spaces go")
            << slide(shape("<a:p/><a:p>" + run("  um  ") + "</a:p><a:p>" + run(" ") + "</a:p>")) << QStringList{"  um"};
        // Only the difference between two states is written. From italic to bold italic the italic
        // stays open and ** is added, then *** closes both at the end of the line. Both "1" and
        // "true" switch a style on.
        QTest::newRow("bold, italic and both as markup")
            << slide(shape("<a:p>" + run("Não", " b=\"1\"") + run(" quero ") + run("nada", " i=\"true\"") + run(" mesmo", " b=\"true\" i=\"1\"") + "</a:p>"))
            << QStringList{"**Não** quero *nada** mesmo***"};
        // After a, ** closes the bold and leaves the italic open. After b, * closes the italic and
        // ** opens the bold, which together give the second ***.
        QTest::newRow("bold italic then italic keeps its markers apart")
            << slide(shape("<a:p>" + run("a", " b=\"1\" i=\"1\"") + run("b", " i=\"1\"") + run("c", " b=\"1\"") + "</a:p>"))
            << QStringList{"***a**b***c**"};
        // A value of "0" is the same as no bold, so the markers close before c, and none are
        // written between a and b.
        QTest::newRow("runs of one state are joined")
            << slide(shape("<a:p>" + run("a", " b=\"1\"") + run("b", " b=\"1\"") + run("c", " b=\"0\"") + "</a:p>"))
            << QStringList{"**ab**c"};
        QTest::newRow("backslash before a style change goes after the marker")
            << slide(shape("<a:p>" + run("a\\") + run("b\\", " b=\"1\"") + run("c\\\\", " i=\"1\"") + run("\\*d") + "</a:p>"))
            << QStringList{"a**\\b***\\c*\\\\\\\\*d"};
        // The end of a line closes the style too, so the same move applies with no run after it.
        QTest::newRow("backslash ending a styled line goes after its closing marker")
            << slide(shape("<a:p>" + run("x") + run("a\\", " b=\"1\"") + "</a:p>")) << QStringList{"x**a**\\"};
        QTest::newRow("literal asterisk is escaped")
            << slide(shape("<a:p>" + run("5 * 3") + "</a:p>")) << QStringList{"5 \\* 3"};
        // References are decoded once only: &amp;amp; gives the text &amp; and not a bare
        // ampersand.
        QTest::newRow("entities and character references")
            << slide(shape("<a:p>" + run("&lt;a&gt; &amp;amp; &quot;b&quot; &apos;c&apos; &#233;&#x41;") + "</a:p>"))
            << QStringList{"<a> &amp; \"b\" 'c' éA"};
        // A field is styled by its own run properties, just as a run is.
        QTest::newRow("fields give their text")
            << slide(shape("<a:p><a:fld id=\"{1}\" type=\"slidenum\"><a:rPr b=\"1\"/><a:t>12</a:t></a:fld></a:p>"))
            << QStringList{"**12**"};
        QTest::newRow("only the first text of a run")
            << slide(shape("<a:p><a:r><a:t>um</a:t><a:t>dois</a:t></a:r></a:p>")) << QStringList{"um"};
        // Groups may be nested, and their shapes take their place among the others in the order
        // they stand in the XML.
        QTest::newRow("shapes inside groups, in document order")
            << slide(shape("<a:p>" + run("fora") + "</a:p>") + "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>"
                     + shape("<a:p>" + run("dentro") + "</a:p>") + "<p:grpSp>" + shape("<a:p>" + run("fundo") + "</a:p>")
                     + "</p:grpSp></p:grpSp>")
            << QStringList{"fora", "dentro", "fundo"};
        // The title is kept, and so is a placeholder with no type. Only the three named kinds are
        // left out, whatever text they hold.
        QTest::newRow("slide number, date and footer placeholders are skipped")
            << slide(shape("<a:p>" + run("12") + "</a:p>", "<p:ph type=\"sldNum\" sz=\"quarter\" idx=\"12\"/>")
                     + shape("<a:p>" + run("hoje") + "</a:p>", "<p:ph type=\"dt\"/>")
                     + shape("<a:p>" + run("rodapé") + "</a:p>", "<p:ph type=\"ftr\"/>")
                     + shape("<a:p>" + run("legenda") + "</a:p>", "<p:ph type=\"title\"/>")
                     + shape("<a:p>" + run("corpo") + "</a:p>", "<p:ph idx=\"1\"/>"))
            << QStringList{"legenda", "corpo"};
        QTest::newRow("text outside shapes is not read")
            << slide("<p:graphicFrame><a:p>" + run("tabela") + "</a:p></p:graphicFrame>") << QStringList{};
        // A line end inside a run is a line break, before a line is read as
        // a note, a hidden line or a number: pptxgenjs and other writers
        // leave them there, and LibreOffice shows them as new lines.
        QTest::newRow("LF inside a run breaks the line")
            << slide(shape("<a:p>" + run("Visível&#10;#! texto") + "</a:p>")) << QStringList{"Visível", "#! texto"};
        // An XML parser normalises line ends written literally but leaves those given as
        // references, so the pair reaches the reader as two characters and must not give an empty
        // line between them.
        QTest::newRow("CR LF as references is one break")
            << slide(shape("<a:p>" + run("Um&#13;&#10;Dois") + "</a:p>")) << QStringList{"Um", "Dois"};
        // The lone CR breaks once and the two LFs break twice, which leaves the empty line between
        // b and c.
        QTest::newRow("CR alone and two LFs")
            << slide(shape("<a:p>" + run("a&#13;b&#10;&#10;c") + "</a:p>")) << QStringList{"a", "b", "", "c"};
        // Here the parser has already turned CR LF into a single LF.
        QTest::newRow("line end written as it stands")
            << slide(shape("<a:p>" + run("a\r\nb\nc") + "</a:p>")) << QStringList{"a", "b", "c"};
        // Markers don't reach across lines: the bold is closed before the break and opened again
        // after it.
        QTest::newRow("break inside a bold run keeps both lines bold")
            << slide(shape("<a:p>" + run("a") + run("b&#10;c", " b=\"1\"") + run("d") + "</a:p>"))
            << QStringList{"a**b**", "**c**d"};
        // The break must not leave an empty line between the two runs.
        QTest::newRow("break at the end of a run ends the line there")
            << slide(shape("<a:p>" + run("a&#10;") + run("b") + "</a:p>")) << QStringList{"a", "b"};
        QTest::newRow("field with a line end")
            << slide(shape("<a:p><a:fld id=\"{1}\" type=\"x\"><a:t>1&#10;2</a:t></a:fld></a:p>")) << QStringList{"1", "2"};
        // The second shape and its paragraph are never closed, so the end tag of the shape tree is
        // a fault. The run in the open paragraph is lost, while the finished shape before it is
        // kept.
        QTest::newRow("malformed part gives what came before the fault")
            << slide(shape("<a:p>" + run("um") + "</a:p>") + "<p:sp><a:p>" + run("dois")).left(10000) << QStringList{"um"};
    }
    void readsSlideText()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, lines);
        QCOMPARE(readSlideText(xml).lines, lines);
    }

    // Elements are found by namespace: a valid part may use any prefix, or
    // a default namespace, and a familiar prefix may name something else.
    void readsWhateverThePrefixes_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("hidden");
        const QByteArray pml = "http://schemas.openxmlformats.org/presentationml/2006/main";
        const QByteArray dml = "http://schemas.openxmlformats.org/drawingml/2006/main";
        // Presentation elements have no prefix here and drawing elements use d, so each row
        // settles the namespaces by what it declares on the root.
        const QByteArray body = "<cSld><spTree><sp><nvSpPr><nvPr><ph type=\"title\"/></nvPr></nvSpPr><txBody>"
                                "<d:p><d:r><d:rPr b=\"1\"/><d:t>Olá</d:t></d:r><d:br/><d:r><d:t>mundo</d:t></d:r></d:p>"
                                "</txBody></sp></spTree></cSld>";
        QTest::newRow("presentation as the default namespace")
            << QByteArray("<sld xmlns=\"" + pml + "\" xmlns:d=\"" + dml + "\" show=\"0\">" + body + "</sld>")
            << QStringList{"**Olá**", "mundo"} << true;
        QByteArray prefixed = body;
        // The order matters. The first step turns </d:t> into <x:/d:t>, the second mends it to
        // </x:d:t>, and the third takes the x off the drawing elements again, giving </d:t>.
        prefixed.replace("<", "<x:").replace("<x:/", "</x:").replace("x:d:", "d:");
        QTest::newRow("other prefixes")
            << QByteArray("<x:sld xmlns:x=\"" + pml + "\" xmlns:d=\"" + dml + "\" show=\"false\">" + prefixed + "</x:sld>")
            << QStringList{"**Olá**", "mundo"} << true;
        // Strict files name both namespaces by other addresses, and these must be known as well.
        // With no show attribute the slide counts as shown.
        QTest::newRow("strict namespaces")
            << QByteArray("<sld xmlns=\"http://purl.oclc.org/ooxml/presentationml/main\""
                          " xmlns:d=\"http://purl.oclc.org/ooxml/drawingml/main\">" + body + "</sld>")
            << QStringList{"**Olá**", "mundo"} << false;
        // The drawing prefix is declared on the shape alone, so it must be looked up where it is
        // used and not on the root.
        QTest::newRow("prefixes declared lower down")
            << QByteArray("<sld xmlns=\"" + pml + "\"><cSld><spTree><sp xmlns:d=\"" + dml
                          + "\"><txBody><d:p><d:r><d:t>dentro</d:t></d:r></d:p></txBody></sp></spTree></cSld></sld>")
            << QStringList{"dentro"} << false;
        // The prefix a is bound to a foreign namespace, so its paragraph gives no text, while the
        // hidden flag is still read from the root.
        QTest::newRow("a familiar prefix naming another namespace")
            << QByteArray("<p:sld xmlns:p=\"" + pml + "\" xmlns:a=\"urn:outra\" show=\"0\"><p:cSld><p:spTree><p:sp><p:txBody>"
                          "<a:p><a:r><a:t>não</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>")
            << QStringList{} << true;
        // An undeclared prefix is an error to a namespace-aware parser. The text of the shape
        // before it remains.
        QTest::newRow("a prefix nobody declared stops the reading there")
            << QByteArray("<sld xmlns=\"" + pml + "\" xmlns:d=\"" + dml + "\"><cSld><spTree><sp><txBody><d:p><d:r><d:t>um</d:t>"
                          "</d:r></d:p></txBody></sp><sp><txBody><q:p><d:r><d:t>dois</d:t></d:r></q:p></txBody></sp></spTree></cSld></sld>")
            << QStringList{"um"} << false;
    }
    void readsWhateverThePrefixes()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, lines);
        QFETCH(bool, hidden);
        // Text and flag come from one reading, so a row checks that neither is lost to the other.
        const SlideText text = readSlideText(xml);
        QCOMPARE(text.lines, lines);
        QCOMPARE(text.hidden, hidden);
    }

    // Of an mc:AlternateContent only one branch is read: the first Choice
    // that needs only what the reader knows, or else the Fallback.
    void readsOneBranchOfAlternateContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("lines");
        // The slide builder declares neither of these prefixes, so each row must do so on the
        // element that uses them or on one above it.
        const QString mc = QStringLiteral(" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");
        const QString a14 = QStringLiteral(" xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\"");
        auto text = [](const QString &t) { return shape("<a:p>" + run(t) + "</a:p>"); };
        // The extension prefix is declared on the Choice itself, so its Requires is read with the
        // declarations of that same element.
        QTest::newRow("choice needing an extension: the fallback")
            << "<mc:AlternateContent" + mc + "><mc:Choice" + a14 + " Requires=\"a14\">" + text("novo")
                   + "</mc:Choice><mc:Fallback>" + text("antigo") + "</mc:Fallback></mc:AlternateContent>"
            << QStringList{"antigo"};
        // Requires is a list split by spaces, and both of its prefixes are declared on the root of
        // the slide.
        QTest::newRow("choice needing what is known: the choice")
            << "<mc:AlternateContent" + mc + "><mc:Choice Requires=\"a p\">" + text("escolha") + "</mc:Choice><mc:Fallback>"
                   + text("reserva") + "</mc:Fallback></mc:AlternateContent>"
            << QStringList{"escolha"};
        // A missing Requires is not taken as needing nothing, so the Choice is passed over.
        QTest::newRow("choice that says nothing of what it needs: the fallback")
            << "<mc:AlternateContent" + mc + "><mc:Choice>" + text("sem requisitos") + "</mc:Choice><mc:Fallback>"
                   + text("reserva") + "</mc:Fallback></mc:AlternateContent>"
            << QStringList{"reserva"};
        // A refused Choice doesn't lead straight to the Fallback, as the later ones are tried
        // first. Once one is taken the Fallback is skipped.
        QTest::newRow("second choice understood after a first that is not")
            << "<mc:AlternateContent" + mc + a14 + "><mc:Choice Requires=\"a14\">" + text("um") + "</mc:Choice><mc:Choice Requires=\"a\">"
                   + text("dois") + "</mc:Choice><mc:Fallback>" + text("três") + "</mc:Fallback></mc:AlternateContent>"
            << QStringList{"dois"};
        // Skipping the whole block must leave the reader at its end, so that the shape after it is
        // still read.
        QTest::newRow("no fallback and no choice understood: nothing")
            << text("antes") + "<mc:AlternateContent" + mc + "><mc:Choice" + a14 + " Requires=\"a14\">" + text("novo")
                   + "</mc:Choice></mc:AlternateContent>" + text("depois")
            << QStringList{"antes", "depois"};
        // The inner block makes its own choice, and its end must not be taken for the end of the
        // outer one. The last shape shows that reading goes on after both.
        QTest::newRow("nested inside a fallback")
            << "<mc:AlternateContent" + mc + a14 + "><mc:Choice Requires=\"a14\">" + text("x") + "</mc:Choice><mc:Fallback>"
                   + "<mc:AlternateContent><mc:Choice Requires=\"a14\">" + text("y") + "</mc:Choice><mc:Fallback>" + text("z")
                   + "</mc:Fallback></mc:AlternateContent></mc:Fallback></mc:AlternateContent>" + text("fim")
            << QStringList{"z", "fim"};
        // The block stands between runs of one paragraph, so the fallback's run joins the same
        // line. The empty Choice ends at once and must not swallow the Fallback after it.
        QTest::newRow("inside a shape's text, as empty elements")
            << shape("<a:p>" + run("a") + "<mc:AlternateContent" + mc + a14 + "><mc:Choice Requires=\"a14\"/><mc:Fallback>"
                     + run("b") + "</mc:Fallback></mc:AlternateContent></a:p>")
            << QStringList{"ab"};
    }
    void readsOneBranchOfAlternateContent()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, lines);
        // The content goes straight into the shape tree, so rows wrap their text in shapes
        // themselves.
        QCOMPARE(readSlideText(slide(content)).lines, lines);
    }

    void readsHiddenFlag_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("hidden");
        // A slide is shown unless its show attribute says otherwise.
        QTest::newRow("no show attribute") << "" << false;
        QTest::newRow("show 0") << " show=\"0\"" << true;
        QTest::newRow("show false") << " show=\"false\"" << true;
        QTest::newRow("show 1") << " show=\"1\"" << false;
    }
    void readsHiddenFlag()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, hidden);
        // The shape tree is empty, so the flag can't depend on there being text.
        QCOMPARE(readSlideText(slide({}, attributes)).hidden, hidden);
    }

    // Only the shape with a body placeholder counts. The slide image, the slide number and the
    // shape with no placeholder are passed over, though the slide reader would keep a shape with
    // none.
    void notesComeFromBodyPlaceholders()
    {
        const QByteArray notes = slide(
            shape("<a:p>" + run("imagem") + "</a:p>", "<p:ph type=\"sldImg\"/>")
            + shape("<a:p>" + run("12") + "</a:p><a:p>" + run("  FOCON 245 ") + "</a:p><a:p/><a:p>" + run("5 * 3", " b=\"1\"") + "</a:p>",
                    "<p:ph type=\"body\" idx=\"1\"/>")
            + shape("<a:p>" + run("12") + "</a:p>", "<p:ph type=\"sldNum\" sz=\"quarter\" idx=\"5\"/>")
            + shape("<a:p>" + run("solto") + "</a:p>"));
        // Notes differ from slide text in three ways: spaces go at both ends of a line, an empty
        // paragraph in the middle is dropped, and a literal asterisk isn't escaped. The bold
        // markers stay. The 12 comes from the body itself, not from the slide number.
        QCOMPARE(readNotesText(notes), (QStringList{"12", "FOCON 245", "**5 * 3**"}));
        // pptxgenjs writes a note's line end into its run.
        const QByteArray oneRun = slide(shape("<a:p>" + run("Nota do encenador\r\nFOCON 120") + "</a:p>", "<p:ph type=\"body\" idx=\"1\"/>"));
        QCOMPARE(readNotesText(oneRun), (QStringList{"Nota do encenador", "FOCON 120"}));
    }
};

// Needs no GUI application either, as the reader works on bytes alone.
QTEST_GUILESS_MAIN(TestSlideReader)
#include "tst_slide_reader.moc"
