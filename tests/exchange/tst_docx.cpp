/*
 * Builds Word documents in memory from one small sample and checks them at three depths: the
 * package parts and raw XML, the view python-docx has of them, and the text of a PDF made by
 * LibreOffice. The last two write the document to a temporary directory and skip when the programs
 * are missing. The paragraphs helper and the Python script print the same "style|text" notation,
 * so their expected lists can be read side by side.
 */
#include "exchange/package/ZipReader.h"
#include "exchange/word/DocxWriter.h"
#include "ExternalTool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// The 750 milliseconds are there to show that the document properties keep whole seconds only.
const QDateTime Stamp(QDate(2026, 12, 15), QTime(9, 30, 5, 750), Qt::UTC);

// An item is a number and its lines, a line is a list of runs, and a run is text, bold, italic.
// The first item mixes all the styles in one line; the third has two lines, one with characters
// XML must escape and one with spaces that must be kept.
QList<DocxItem> sampleItems()
{
    return {
        {"5", {{{"Não", true, false}, {" quero, ", false, false}, {"diz", false, true}, {" ele", true, true}}}},
        {"6", {{{"[TIRA]"}}}},
        {"10", {{{"- A <casa> & \"o\" 'rio' *"}}, {{"  dois espaços  "}}}},
    };
}

// Each paragraph of the body as "style|text" with "[b]"/"[i]" marking runs.
QStringList paragraphs(const QByteArray &documentXml)
{
    QStringList out;
    QXmlStreamReader xml(documentXml);
    QString current, style, run;
    bool bold = false, italic = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The name comes without its prefix, so w:p matches as p, whereas the attribute lookup
        // below needs the full "w:val". On malformed XML atEnd() turns true and the paragraphs
        // read so far are returned.
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"p") { current.clear(); style.clear(); }
            else if (name == u"pStyle") style = xml.attributes().value(QLatin1String("w:val")).toString();
            else if (name == u"r") { bold = italic = false; }
            else if (name == u"b") bold = true;
            else if (name == u"i") italic = true;
            else if (name == u"t") current += QString(bold ? "[b]" : "") + (italic ? "[i]" : "") + xml.readElementText();
        } else if (xml.isEndElement() && name == u"p") {
            out.append(style + u'|' + current);
        }
    }
    return out;
}

} // namespace

class TestDocx : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partsComeInTheirOrder()
    {
        const Result<Package> package = readZip(buildDocx(sampleItems(), "Carmen", Stamp));
        QVERIFY(package.ok());
        // Comparing whole lists fixes the order and the number of parts as well as their names.
        QCOMPARE(package->names, (QStringList{"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                                              "word/document.xml", "word/styles.xml", "docProps/core.xml"}));
        for (const QString &name : package->names)
            QVERIFY(package->bytes(name).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<"));
    }

    void bodyStartsWithTheFirstNumber()
    {
        const Result<Package> package = readZip(buildDocx(sampleItems(), "Carmen", Stamp));
        QVERIFY(package.ok());
        // An empty paragraph stands between items but not before the first or after the last, so
        // three items give nine paragraphs. Only the number carries a style.
        QCOMPARE(paragraphs(package->bytes("word/document.xml")),
                 (QStringList{"Numero|[b]5", "|[b]Não quero, [i]diz[b][i] ele", "|", "Numero|[b]6", "|[TIRA]", "|",
                              "Numero|[b]10", "|- A <casa> & \"o\" 'rio' *", "|  dois espaços  "}));
        const QByteArray document = package->bytes("word/document.xml");
        // The helper sees text already unescaped, so escaping is checked on the raw bytes: double
        // quotes become entities, apostrophes stay.
        QVERIFY(document.contains("&lt;casa&gt; &amp; &quot;o&quot; 'rio'"));
        // Sizes are in twentieths of a point: 11906 by 16838 is A4, and 1418 is about 2.5 cm.
        QVERIFY(document.contains("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
        QVERIFY(document.contains("w:top=\"1418\" w:right=\"1418\" w:bottom=\"1418\" w:left=\"1418\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\""));
    }

    void coreNamesTitleCreatorAndTime()
    {
        // With no items at all the properties and styles must still be written; the ampersand
        // checks that the title is escaped.
        const Result<Package> package = readZip(buildDocx({}, "A & B", Stamp));
        QVERIFY(package.ok());
        const QByteArray core = package->bytes("docProps/core.xml");
        QVERIFY(core.contains("<dc:title>A &amp; B</dc:title><dc:creator>Ombrel Vadoduzi</dc:creator>"));
        QVERIFY(core.contains(">2026-12-15T09:30:05Z</dcterms:created>"));
        QVERIFY(core.contains(">2026-12-15T09:30:05Z</dcterms:modified>"));
        QVERIFY(!core.contains("revision"));
        const QByteArray styles = package->bytes("word/styles.xml");
        QVERIFY(styles.contains("w:styleId=\"Numero\"><w:name w:val=\"Número da legenda\"/><w:basedOn w:val=\"Normal\"/>"));
        // With the auto rule, line is counted in 240ths of a line, so 264 means 1.1 lines.
        QVERIFY(styles.contains("<w:spacing w:after=\"0\" w:line=\"264\" w:lineRule=\"auto\"/>"));
    }

    void pythonDocxReadsParagraphsAndRuns()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        // The import is tried first, because an interpreter without the docx module would
        // otherwise fail the test instead of skipping it.
        if (!QFile::exists(python) || runTool(python, {"-c", "import docx"}).exitCode != 0)
            QSKIP("python3-docx not installed");
        QTemporaryDir dir;
        QFile file(dir.filePath("n.docx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(buildDocx(sampleItems(), "Carmen", Stamp));
        // Closing flushes the data to disk before the other process opens the file.
        file.close();
        const ToolRun run = runTool(python, {"-c",
            "import sys, docx\n"
            "d = docx.Document(sys.argv[1])\n"
            "for p in d.paragraphs:\n"
            "    print(p.style.name + '|' + ''.join(('[b]' if r.bold else '') + ('[i]' if r.italic else '') + r.text for r in p.runs))\n"
            "s = d.sections[0]\n"
            "print(s.page_width, s.page_height, s.left_margin, d.core_properties.title, d.core_properties.author)\n",
            file.fileName()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // python-docx gives the style's display name rather than its id, and "Normal" where none
        // is set. Lengths are in EMU, 635 to a twentieth of a point: 11906 * 635 = 7560310 and
        // 1418 * 635 = 900430. The empty last entry comes from the final line break.
        QCOMPARE(run.out.split('\n'),
                 (QStringList{"Número da legenda|[b]5", "Normal|[b]Não quero, [i]diz[b][i] ele", "Normal|",
                              "Número da legenda|[b]6", "Normal|[TIRA]", "Normal|", "Número da legenda|[b]10",
                              "Normal|- A <casa> & \"o\" 'rio' *", "Normal|  dois espaços  ",
                              "7560310 10692130 900430 Carmen Ombrel Vadoduzi", ""}));
    }

    void libreOfficeConvertsIt()
    {
        const QString soffice = findTool("soffice");
        const QString pdftotext = findTool("pdftotext");
        if (soffice.isEmpty() || pdftotext.isEmpty())
            QSKIP("LibreOffice or pdftotext not installed");
        QTemporaryDir dir;
        QFile file(dir.filePath("n.docx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(buildDocx(sampleItems(), "Carmen", Stamp));
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A home inside the temporary directory keeps LibreOffice away from the user's own
        // profile, and what it writes there goes when the test ends.
        env.insert("HOME", dir.path());
        const ToolRun convert = runTool(soffice, {"--headless", "--convert-to", "pdf", "--outdir", dir.path(), file.fileName()}, 180000, env);
        // The PDF must exist as well, since a zero exit code alone does not prove that one was
        // written.
        QVERIFY2(convert.exitCode == 0 && QFile::exists(dir.filePath("n.pdf")), qPrintable(convert.out + convert.err));
        const ToolRun text = runTool(pdftotext, {dir.filePath("n.pdf"), "-"});
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.simplified().split(' ');
        // simplified() folds line breaks and repeated spaces into single ones, so this checks
        // words and their order, not layout; the kept spaces are checked in the tests above.
        QCOMPARE(text.out.simplified(), QStringLiteral("5 Não quero, diz ele 6 [TIRA] 10 - A <casa> & \"o\" 'rio' * dois espaços"));
        Q_UNUSED(lines);
    }
};

// No window is opened, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDocx)
#include "tst_docx.moc"
