/*
 * Exports short scripts and looks inside the resulting package with the probe helpers, which give
 * the slides with their lines, notes, layout and XML, and the parts by name. Most tests rest on
 * the fixed frame around a script with visible surtitles: slide 1 is the hidden cover, 2 to 4 the
 * opening, surtitles follow on multiples of five unless other numbers apply, and a closing slide
 * and a hidden empty one end it. A single surtitle therefore sits at index 4 of seven slides. The
 * last tests compare whole packages byte by byte, written to a device or built with other thread
 * counts.
 */
#include "PptxProbe.h"
#include "ModelFixture.h"

#include <QBuffer>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// One slide as "H" (hidden) or "-" then its lines joined by "/"; a [TIRA]
// is an empty visible slide.
QString show(const ProbedSlide &s)
{
    return (s.hidden ? QStringLiteral("H ") : QStringLiteral("- ")) + s.lines.join(u'/');
}

QStringList shown(const Probe &p)
{
    // Position k in this list is slide k + 1, so the expected lists show the numbering by position
    // alone.
    QStringList out;
    for (const ProbedSlide &s : p.slides)
        out.append(show(s));
    return out;
}

// Ends with an empty line, so the text added after it starts a block of its own. It has no acts
// and no version, and the cover must then leave no empty places between its bars.
const QString Header = QStringLiteral("#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Local: Sala Grande\n\n");

} // namespace

class TestPptxWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placesSlides_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("slides");
        // A is slide 5, [TIRA] is 6, hidden fillers take 7 to 9 so that B falls on 10, and 11 and
        // 12 close the presentation.
        QTest::newRow("opening, surtitles on multiples of five, closing")
            << "A\n\n[TIRA]\n\nB" << true
            << QStringList{"H ", "- ", "- .", "- ", "- A", "- ", "H ", "H ", "H ", "- B", "- ", "H "};
        // The script's own three blocks take the places 2 to 4 of the opening. Adding another
        // opening would push A off slide 5.
        QTest::newRow("no second opening after [TIRA] · . · [TIRA]")
            << "[TIRA]\n\n.\n\n[TIRA]\n\nA" << true
            << QStringList{"H ", "- ", "- .", "- ", "- A", "- ", "H "};
        // The "." takes the next free slide, 7, and not a multiple of five. As the script already
        // ends like a closing, just the hidden slide 9 is added.
        QTest::newRow("closing [TIRA] · . · [TIRA] gets only the grid")
            << "A\n\n[TIRA]\n\n.\n\n[TIRA]" << true
            << QStringList{"H ", "- ", "- .", "- ", "- A", "- ", "- .", "- ", "H "};
        // Opening and closing are meant for visible surtitles. Without any, slides 2 to 4 are
        // hidden fillers and nothing follows H2 on slide 10.
        QTest::newRow("hidden surtitles only: no opening, no closing")
            << "#! H1\n\n#! H2" << true
            << QStringList{"H ", "H ", "H ", "H ", "H H1", "H ", "H ", "H ", "H ", "H H2"};
        // H loses its text but not its number: slide 10 becomes a filler and B stays on 15, as in
        // the next row, where H is included. The numbers are thus the same for both choices.
        QTest::newRow("left-out hidden surtitle keeps later numbers")
            << "A\n\n#! H\n\nB" << false
            << QStringList{"H ", "- ", "- .", "- ", "- A", "H ", "H ", "H ", "H ", "H ", "H ", "H ", "H ", "H ", "- B", "- ", "H "};
        QTest::newRow("included hidden surtitle on its own slide")
            << "A\n\n#! H\n\nB" << true
            << QStringList{"H ", "- ", "- .", "- ", "- A", "H ", "H ", "H ", "H ", "H H", "H ", "H ", "H ", "H ", "- B", "- ", "H "};
        QTest::newRow("cover from the header")
            << Header + "A" << true
            << QStringList{"H Carmen/TMRV | 2026/Sala Grande", "- ", "- .", "- ", "- A", "- ", "H "};
        // An "I" and a bare "3" would be hard to tell apart on the cover, so the version gets the
        // label that the import takes off again.
        QTest::newRow("cover labels a version without v")
            << "#= Título: Carmen\n#= Versão: 3\n#= Atos: I\n\nA" << true
            << QStringList{"H Carmen/I | versão 3", "- ", "- .", "- ", "- A", "- ", "H "};
        QTest::newRow("cover keeps a v version")
            << "#= Título: Carmen\n#= Versão: v3\n\nA" << true << QStringList{"H Carmen/v3", "- ", "- .", "- ", "- A", "- ", "H "};
        // A and B go to slides 12 and 13 although neither is a multiple of five, with fillers from
        // 5 to 11.
        QTest::newRow("recorded numbers are the slides")
            << "#% Formato: 2\n\n#%12\nA\n\n#%13\nB" << true
            << QStringList{"H ", "- ", "- .", "- ", "H ", "H ", "H ", "H ", "H ", "H ", "H ", "- A", "- B", "- ", "H "};
    }
    void placesSlides()
    {
        QFETCH(QString, script);
        QFETCH(bool, hidden);
        QFETCH(QStringList, slides);
        ExportChoice choice;
        choice.hidden = hidden;
        const Probe p = probeScript(script, choice);
        QCOMPARE(shown(p), slides);
        // The count the writer reports must agree with the slides really found in the package.
        QCOMPARE(p.reportedSlides, int(slides.size()));
        // show() starts a hidden slide with "H" and a visible one with "-", so the anchored
        // pattern counts hidden slides whatever their text.
        QCOMPARE(p.hiddenSlides(), int(slides.filter(QRegularExpression("^H")).size()));
    }

    void writesNotes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("numbering"); // 0 seq, 1 focon
        QTest::addColumn<bool>("foconNotes");
        QTest::addColumn<QList<QStringList>>("notes");
        // The notes of every slide begin with its number. The opening, slides 2 to 4, takes the
        // note of A on slide 10 and not that of hidden H on slide 5, and the note that is just
        // white space is dropped.
        QTest::newRow("first visible surtitle's notes on the opening")
            << "#! H\n# escondida\n\n# nota\n#  \nA" << 0 << false
            << QList<QStringList>{{"1"}, {"2", "nota"}, {"3", "nota"}, {"4", "nota"}, {"5", "escondida"}, {"6"}, {"7"}, {"8"}, {"9"},
                                  {"10", "nota"}, {"11", "ÚLTIMO SLIDE"}, {"12"}};
        // A has FOCON 3 but sits on slide 5, while B sits on slide 20, its own number. Both get
        // the note, even though foconNotes is false.
        QTest::newRow("FOCON numbering notes every FOCON number, on its own slide too")
            << "#@3\nA\n\n#@20\nB" << 1 << false
            << QList<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}, {"5", "FOCON 3"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10"}, {"11"}, {"12"},
                                  {"13"}, {"14"}, {"15"}, {"16"}, {"17"}, {"18"}, {"19"}, {"20", "FOCON 20"}, {"21", "ÚLTIMO SLIDE"}, {"22"}};
        // B is on slide 10 here, so its note is the one place that tells FOCON 20. It comes after
        // the slide number and before the script's own notes.
        QTest::newRow("FOCON notes chosen in 5-by-5 numbering")
            << "#@3\nA\n\n#@20\n# n\nB" << 0 << true
            << QList<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}, {"5", "FOCON 3"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10", "FOCON 20", "n"},
                                  {"11", "ÚLTIMO SLIDE"}, {"12"}};
        QTest::newRow("no FOCON notes unless chosen")
            << "#@3\nA\n\n#@20\nB" << 0 << false
            << QList<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10"}, {"11", "ÚLTIMO SLIDE"}, {"12"}};
    }
    void writesNotes()
    {
        QFETCH(QString, script);
        QFETCH(int, numbering);
        QFETCH(bool, foconNotes);
        QFETCH(QList<QStringList>, notes);
        ExportChoice choice;
        choice.numbering = numbering ? script::NumMode::Focon : script::NumMode::Seq;
        choice.foconNotes = foconNotes;
        const Probe p = probeScript(script, choice);
        QList<QStringList> actual;
        // The notes of all slides are collected, fillers included, so a note on a slide that
        // should have none also fails the comparison.
        for (const ProbedSlide &s : p.slides)
            actual.append(s.notes);
        QCOMPARE(actual, notes);
    }

    void writesTextRuns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("runs");
        // The script's "-" is written as an en dash and a space, the reverse of what the import
        // does with dashes.
        QTest::newRow("dialogue dash") << "-Vem!" << "<a:r><a:rPr lang=\"pt-PT\"/><a:t>– Vem!</a:t></a:r>";
        // The space between the two words is a run of its own without b or i, so neither style
        // spreads over it.
        QTest::newRow("bold and italic runs")
            << "**Não** *quero*" << "<a:r><a:rPr lang=\"pt-PT\" b=\"1\"/><a:t>Não</a:t></a:r><a:r><a:rPr lang=\"pt-PT\"/><a:t> </a:t></a:r>"
                                    "<a:r><a:rPr lang=\"pt-PT\" i=\"1\"/><a:t>quero</a:t></a:r>";
        QTest::newRow("both at once") << "***sim***" << "<a:r><a:rPr lang=\"pt-PT\" b=\"1\" i=\"1\"/><a:t>sim</a:t></a:r>";
        // Here "\*" is a plain asterisk and starts no italics. The double quote is escaped, the
        // apostrophe is not.
        QTest::newRow("escaping, apostrophe kept") << "a < b & \"c\" 'd' \\*"
                                                   << "<a:t>a &lt; b &amp; &quot;c&quot; 'd' *</a:t>";
        // The closing tags are part of the expected text: they show that no run with the space and
        // the tab follows "fim".
        QTest::newRow("trailing white space dropped") << "fim \t" << "<a:t>fim</a:t></a:r></a:p>";
    }
    void writesTextRuns()
    {
        QFETCH(QString, line);
        QFETCH(QString, runs);
        const Probe p = probeScript(line);
        // Index 4 is slide 5, where a lone surtitle goes. value() gives an empty slide if there
        // are fewer, so the test fails with a message and doesn't read past the end.
        QVERIFY2(p.slides.value(4).xml.contains(runs), qPrintable(p.slides.value(4).xml));
    }

    void writesLineBreaksAndEmptyParagraphs()
    {
        const Probe p = probeScript("um\ndois");
        // Two lines of a surtitle share one paragraph and are parted by a:br, which carries the
        // language like the runs around it.
        QVERIFY(p.slides[4].xml.contains("<a:t>um</a:t></a:r><a:br><a:rPr lang=\"pt-PT\"/></a:br><a:r><a:rPr lang=\"pt-PT\"/><a:t>dois</a:t>"));
        // Slide 2 is an empty opening slide. Its text box still has a paragraph, because the
        // format asks for at least one in a text body.
        QVERIFY(p.slides[1].xml.contains("<a:p><a:endParaRPr lang=\"pt-PT\"/></a:p>"));
        // The last hidden slide has no shapes at all, just the group properties that a shape tree
        // must start with.
        QVERIFY(p.slides[6].xml.contains("show=\"0\"><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree>"));
    }

    void usesTheModelLayouts()
    {
        const Probe p = probeScript("A");
        // Indices 0, 4 and 6 stand for the three kinds of slide: cover, surtitle and hidden
        // filler, each with a layout of its own in the built-in model.
        QCOMPARE(p.slides[0].layout, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
        QCOMPARE(p.slides[4].layout, QStringLiteral("ppt/slideLayouts/slideLayout4.xml"));
        QCOMPARE(p.slides[6].layout, QStringLiteral("ppt/slideLayouts/slideLayout5.xml"));
        // Part names count from 1, so slide5.xml is slides[4]. The target goes up one folder
        // because it is relative to the slide's own.
        QVERIFY(p.part("ppt/slides/_rels/slide5.xml.rels").contains("Target=\"../slideLayouts/slideLayout4.xml\""));
        QVERIFY(p.part("ppt/notesSlides/_rels/notesSlide5.xml.rels").contains("Target=\"../notesMasters/notesMaster1.xml\""));
    }

    void writesThePresentationParts()
    {
        const Result<BuiltPptx> built = exportScript("A");
        QVERIFY(built.ok());
        const Probe p = probe(built->bytes);
        QCOMPARE(p.package.names.first(), QStringLiteral("[Content_Types].xml"));
        // A slide takes four parts in a row: the slide, its relationships, its notes and their
        // relationships.
        QCOMPARE(p.package.names.mid(1, 4), (QStringList{"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels",
                                                        "ppt/notesSlides/notesSlide1.xml", "ppt/notesSlides/_rels/notesSlide1.xml.rels"}));
        QCOMPARE(p.package.names.mid(p.package.names.size() - 8),
                 (QStringList{"ppt/presentation.xml", "ppt/_rels/presentation.xml.rels", "ppt/presProps.xml", "ppt/viewProps.xml",
                              "ppt/tableStyles.xml", "docProps/core.xml", "docProps/app.xml", "_rels/.rels"}));
        const QString presentation = p.part("ppt/presentation.xml");
        // Relationship ids run on in one series: rId1 is the slide master, rId2 to rId8 are the
        // seven slides and rId9 is the notes master. The number of slides therefore shifts all the
        // ids after them.
        QVERIFY(presentation.contains("saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                                      "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId9\"/></p:notesMasterIdLst><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/>"));
        // Slide ids start at 256, the lowest the format allows, so the seventh is 262.
        QVERIFY(presentation.contains("<p:sldId id=\"262\" r:id=\"rId8\"/></p:sldIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/>"));
        const QString rels = p.part("ppt/_rels/presentation.xml.rels");
        QVERIFY(rels.contains("Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster\" Target=\"notesMasters/notesMaster1.xml\""));
        QVERIFY(rels.contains("Id=\"rId12\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" Target=\"theme/theme1.xml\""));
        QVERIFY(rels.contains("Id=\"rId13\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/tableStyles\""));
        // The time can be compared letter by letter because the export is made with a fixed stamp
        // and not with the clock.
        QVERIFY(p.part("docProps/core.xml").contains("<dc:title>Carmen</dc:title><dc:creator>Ombrel Vadoduzi</dc:creator>"
                                                    "<cp:lastModifiedBy>Ombrel Vadoduzi</cp:lastModifiedBy><cp:revision>1</cp:revision>"
                                                    "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2026-12-15T10:20:30Z</dcterms:created>"));
        // The two hidden slides are the cover and the last one, and each of the seven slides has a
        // notes page.
        QVERIFY(p.part("docProps/app.xml").contains("<Slides>7</Slides><Notes>7</Notes><HiddenSlides>2</HiddenSlides>"));
        const QString types = p.part("[Content_Types].xml");
        // The Override follows directly after the two defaults, so this also shows that the
        // built-in model brings no other file types.
        QVERIFY(types.contains("<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                               "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/ppt/slides/slide1.xml\""));
        QVERIFY(types.endsWith("<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>"));
        // Parts taken from the model keep their own first line, so they are passed over. The parts
        // the writer makes must start with exactly this declaration and line end.
        for (const QString &name : p.package.names)
            if (!builtInModel().hasFile(name))
                QVERIFY2(p.package.bytes(name).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<"), qPrintable(name));
    }

    void chosenModelWithoutGridOrNotesMaster()
    {
        ModelFixture fixture;
        // With no notes master in the model, the writer has to find one elsewhere, as every slide
        // gets a notes page that refers to it.
        fixture.notesMaster = false;
        const Result<PptxModel> model = readModel(fixture.build(), "modelo.pptx");
        QVERIFY(model.ok());
        ExportChoice choice;
        // The choice holds a pointer into the Result, so model has to live until the export is
        // done.
        choice.model = &*model;
        const Probe p = probeScript("A", choice);
        QCOMPARE(p.slides.size(), 7);
        QCOMPARE(p.slides[0].layout, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
        QCOMPARE(p.slides[4].layout, QStringLiteral("ppt/slideLayouts/slideLayout2.xml"));
        QCOMPARE(p.slides[6].layout, QStringLiteral("ppt/slideLayouts/slideLayout2.xml")); // the grid on the surtitle layout
        QVERIFY(p.slides[6].hidden);
        QVERIFY(p.slides[6].lines.isEmpty());
        QVERIFY(p.package.contains("ppt/notesMasters/notesMaster1.xml"));
        QVERIFY(p.package.contains("ppt/theme/theme2.xml"));
        // The theme that goes with the notes master comes from the built-in model byte for byte,
        // next to the chosen model's own theme.
        QCOMPARE(p.package.bytes("ppt/theme/theme2.xml"), builtInPart("ppt/theme/theme2.xml"));
        QVERIFY(p.part("[Content_Types].xml").contains("<Override PartName=\"/ppt/notesMasters/notesMaster1.xml\""));
        // This default comes in with the chosen model; without it the package would hold an image
        // of no known type.
        QVERIFY(p.part("[Content_Types].xml").contains("<Default Extension=\"png\" ContentType=\"image/png\"/>"));
        // The master keeps the id from its own presentation, 2147483660, where the built-in model
        // has 2147483648.
        QVERIFY(p.part("ppt/presentation.xml").contains("<p:sldMasterId id=\"2147483660\" r:id=\"rId1\"/>"));
        QVERIFY(p.part("ppt/presentation.xml").contains("<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/>"));
    }

    // The tool writes a presentation straight to its file: the same package.
    void writtenToAFileIsThePackageBuiltInMemory()
    {
        QString stored = QStringLiteral("#= Título: Carmen & Companhia\n\n");
        for (int i = 1; i <= 400; ++i)
            stored += QStringLiteral("-Legenda %1 <ção>\n-\"segunda\" linha\n\n").arg(i);
        // Markup characters, quotes and accented letters in 400 surtitles make sure that escaping
        // and UTF-8 are the same on both ways out.
        const Result<BuiltPptx> built = exportScript(stored);
        QVERIFY(built.ok());

        const ExportSource source = exportSource(stored, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
        // exportScript is not used for the second package, so title and stamp must repeat what it
        // sets; any difference in them would change the bytes.
        PptxOptions options;
        options.title = QStringLiteral("Carmen");
        options.stamp = ProbeStamp;
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        const Result<int> slides =
            writePptx(script::pptxItems(source.blocks, true, false), coverLinesOf(source.blocks), options, file);
        QVERIFY(slides.ok());
        QCOMPARE(*slides, built->slides);
        QVERIFY(file.data() == built->bytes);

        // A device that takes no data stands for a failing disk: the write error must come back in
        // the Result.
        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        // Has to be set before the call. It also fails the test if the warning never comes, so it
        // shows that a write was really tried.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        QVERIFY(!writePptx(script::pptxItems(source.blocks, true, false), coverLinesOf(source.blocks), options, readOnly)
                     .ok());
    }

    // Slides are built and compressed on as many threads as the machine
    // suits: the package must not depend on how many there were, nor on
    // which thread finished first. Hidden blocks, [TIRA], a translation-free
    // note and gaps in the numbering give every kind of slide.
    void samePackageWhateverTheThreads()
    {
        QString stored = QStringLiteral("#= Título: Carmen\n\n");
        for (int i = 1; i <= 700; ++i) {
            if (i % 37 == 0)
                stored += QStringLiteral("[TIRA]\n\n");
            // Every 23rd surtitle is hidden and has no note; the others have a note, two lines,
            // bold text and characters to escape.
            stored += i % 23 == 0 ? QStringLiteral("#! Escondida %1\n\n").arg(i)
                                  : QStringLiteral("# nota %1\n-Legenda %1 **forte**\n-outra <linha>\n\n").arg(i);
        }
        const ExportSource source = exportSource(stored, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
        const QList<script::SlideItem> items = script::pptxItems(source.blocks, true, false);
        PptxOptions options;
        options.title = QStringLiteral("Carmen");
        options.stamp = ProbeStamp;
        options.workers = 0;
        const BuiltPptx alone = buildPptx(items, coverLinesOf(source.blocks), options).value();
        // 700 surtitles on multiples of five reach slide 3500 at least. The check keeps the test
        // from passing on a package too small to need several threads.
        QVERIFY(alone.slides > 3000);
        for (const int workers : {1, 2, 7, -1}) {
            // Nothing but the number of workers changes between the runs, so a difference in the
            // bytes can come from nowhere else.
            options.workers = workers;
            QVERIFY2(buildPptx(items, coverLinesOf(source.blocks), options).value().bytes == alone.bytes,
                     qPrintable(QStringLiteral("%1 threads").arg(workers)));
        }
    }

    void refusesAbsurdSlideCounts()
    {
        // FOCON numbering puts A on slide 5 000 000, and the closing slide and the hidden one
        // after it make 5 000 002. One mistyped number is thus enough to reach the limit, and the
        // message names the count.
        const Result<BuiltPptx> built = exportScript("#@5000000\nA", {true, script::NumMode::Focon, false, nullptr});
        QVERIFY(!built.ok());
        QVERIFY(built.error().startsWith("o PowerPoint teria 5000002 slides"));
    }
};

QTEST_GUILESS_MAIN(TestPptxWriter)
#include "tst_pptx_writer.moc"
