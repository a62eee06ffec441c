// What the export dialogs say and what the printout holds, from real
// scripts: the choices and their buttons, the cover and model rows, the
// slide count against the package really written, and the printed list read
// back from a PDF by pdftotext.
#include "../exchange/ExternalTool.h"
#include "editor/export/ExportChoices.h"
#include "editor/export/NumberedPrint.h"
#include "editor/export/PptxChoices.h"
#include "exchange/pptx/PptxReader.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "script/Slides.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;
using exchange::testing::findTool;
using exchange::testing::runTool;

// Checks the texts and decisions behind the export dialogs, then holds them against real output.
// Stored script text becomes an ExportSource through source(); its blocks and tab feed the
// functions that word the rows, count the slides and list the printed items. Two slots go full
// circle: one builds a package and reads its slides again, the other prints a PDF and reads it
// with outside tools. The two enums are declared as metatypes because QTest::addColumn and QFETCH
// carry them as column types.
Q_DECLARE_METATYPE(ombrel::editor::ExportKind)
Q_DECLARE_METATYPE(ombrel::script::NumMode)

namespace {

// The shared way from script text to blocks and tab settings. The file name matters only to tests
// that look at it, so it has a default.
exchange::ExportSource source(const QString &stored, const QString &name = QStringLiteral("Carmen.ombrel"))
{
    return exchange::exportSource(stored, name, QStringLiteral("\n"), false);
}

// One script serves several slots, which rely on its details: exactly one hidden surtitle, with
// text; 245 as its last number, quoted by the slide hint; and the words "Numeração: FOCON", which
// one row replaces to get FOCON numbers with 5-by-5 in use.
const QString Focon = QStringLiteral("#% Formato: 2\n#% Numeração: FOCON\n\n"
                                     "#= Título: Carmen\n#= Produção: TMRV\n\n"
                                     "#@101\nL'amour est un oiseau\n\n#@102\n[TIRA]\n\n#@240\n#! escondida\n\n"
                                     "#@245\nQue nul ne peut apprivoiser\n");

} // namespace

class TestExportDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty or unknown key falls back to Final. Only the two numbered kinds show the [TIRA]
    // choice, and only PowerPoint has a button that leads to a further step.
    void storedChoiceGivesButtonAndTiraRow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("tiraRow");
        QTest::newRow("never chosen") << "" << ExportKind::Final << "Exportar…" << false;
        QTest::newRow("unknown key") << "odt" << ExportKind::Final << "Exportar…" << false;
        QTest::newRow("final") << "final" << ExportKind::Final << "Exportar…" << false;
        QTest::newRow("numbered text") << "num" << ExportKind::Num << "Exportar…" << true;
        QTest::newRow("numbered Word") << "numdocx" << ExportKind::NumDocx << "Exportar…" << true;
        QTest::newRow("PowerPoint") << "pptx" << ExportKind::Pptx << "Seguinte…" << false;
        QTest::newRow("print") << "print" << ExportKind::Print << "Imprimir…" << false;
    }
    void storedChoiceGivesButtonAndTiraRow()
    {
        QFETCH(QString, stored);
        QFETCH(ExportKind, kind);
        QFETCH(QString, button);
        QFETCH(bool, tiraRow);
        const ExportKind read = exportKindOf(stored);
        QCOMPARE(read, kind);
        QCOMPARE(exportButtonText(read), button);
        QCOMPARE(tiraChoiceShown(read), tiraRow);
        // Keys must survive the round trip, since the choice is read back from them. The empty and
        // the unknown key are left out: both read as Final, whose key is not the text that was
        // stored.
        if (!stored.isEmpty() && stored != QLatin1String("odt"))
            QCOMPARE(exportKey(read), stored);
    }

    void numberedExplanationNamesTheNumberingInUse_data()
    {
        QTest::addColumn<script::NumMode>("mode");
        QTest::addColumn<QString>("named");
        QTest::newRow("5-by-5") << script::NumMode::Seq << "Cada legenda com o seu número (de 5 em 5, a numeração em uso)";
        QTest::newRow("FOCON") << script::NumMode::Focon << "Cada legenda com o seu número (FOCON, a numeração em uso)";
    }
    void numberedExplanationNamesTheNumberingInUse()
    {
        QFETCH(script::NumMode, mode);
        QFETCH(QString, named);
        // The size is compared before indexing, and QCOMPARE leaves the slot when it fails, so
        // choices[1] is never read from a shorter list.
        const QList<ExportChoice> choices = exportChoices(mode);
        QCOMPARE(choices.size(), 5);
        QCOMPARE(choices[1].kind, ExportKind::Num);
        // Only the beginning is compared, so the rest of the explanation can be reworded without
        // touching this test.
        QVERIFY2(choices[1].explanation.startsWith(named), qPrintable(choices[1].explanation));
    }

    // Three states are told apart. A filled header gives its values and no warning; a header with
    // empty fields warns but offers nothing, since the fields already exist; a script without a
    // header warns and offers to add one.
    void coverRowFollowsTheHeader_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("offerHeader");
        QTest::newRow("filled header") << "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Local: Sala Grande\n\nUm"
                                       << "Carmen · TMRV | 2026 · Sala Grande" << false << false;
        QTest::newRow("header still empty") << "#= Título:\n#= Produção:\n\nUm" << "cabeçalho por preencher" << true << false;
        QTest::newRow("no header") << "Um\n\nDois" << "sem cabeçalho: capa vazia" << true << true;
    }
    void coverRowFollowsTheHeader()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        QFETCH(bool, offerHeader);
        const CoverRow row = coverRow(source(stored).blocks);
        QCOMPARE(row.text, text);
        QCOMPARE(row.warning, warning);
        QCOMPARE(row.offerHeader, offerHeader);
    }

    void modelRowNamesTheLayouts()
    {
        // A null model stands for the app's own. Only the fixed opening is compared, because what
        // follows in the brackets is not set by this test.
        QVERIFY(modelInfo(nullptr).startsWith(QStringLiteral("o da app (")));
        exchange::PptxModel chosen;
        chosen.name = QStringLiteral("Ensaio.pptx");
        chosen.subName = QStringLiteral("Legenda");
        chosen.coverName = QStringLiteral("Capa");
        QCOMPARE(modelInfo(&chosen), QStringLiteral("Ensaio.pptx · legendas: «Legenda», capa: «Capa»"));
    }

    void hiddenCountAndStartingNumbering_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("count");
        QTest::addColumn<script::NumMode>("start");
        QTest::newRow("FOCON in use") << Focon << "(1 no ficheiro)" << script::NumMode::Focon;
        // Focon is const and replace() works in place, so a copy is changed. The "#@" numbers stay
        // in the script, which shows that the header line, not the presence of numbers, decides
        // the starting numbering.
        QTest::newRow("FOCON numbers, 5-by-5 in use")
            << QString(Focon).replace(QStringLiteral("Numeração: FOCON"), QStringLiteral("Numeração: 5 em 5"))
            << "(1 no ficheiro)" << script::NumMode::Seq;
        QTest::newRow("no hidden surtitle") << "Um\n\n[TIRA]\n\nDois" << "(não há)" << script::NumMode::Seq;
        // A hidden [TIRA] counts like a hidden text, which makes 2 here. In the row above, the
        // [TIRA] is visible, so nothing is counted and the wording changes to "(não há)".
        QTest::newRow("hidden [TIRA] counts") << "Um\n\n#! [TIRA]\n\n#! dois\n\nTrês" << "(2 no ficheiro)"
                                              << script::NumMode::Seq;
    }
    void hiddenCountAndStartingNumbering()
    {
        QFETCH(QString, stored);
        QFETCH(QString, count);
        QFETCH(script::NumMode, start);
        const exchange::ExportSource s = source(stored);
        QCOMPARE(hiddenCountText(hiddenCount(s.blocks)), count);
        // Read from the tab settings alone, not from the blocks.
        QCOMPARE(initialNumbering(s.tab), start);
    }

    // The total the hint promises is what the written package holds.
    void hintCountsTheSlidesWritten_data()
    {
        // The rows cross the numbering with hidden surtitles in and out, since both can change
        // which slides are written. The sentence column holds the part of the hint that says where
        // a slide's number comes from.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("withHidden");
        QTest::addColumn<script::NumMode>("numbering");
        QTest::addColumn<QString>("sentence");
        const QString plain = QStringLiteral("Um\n\n#! escondida\n\n[TIRA]\n\nDois\n\n.\n\nTrês");
        // The "#%" numbers, together with the header line that marks the score, make the hint
        // speak of recorded numbers. The plain script has neither, so its surtitles go to the next
        // multiple of 5.
        const QString scored = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-10\n\n"
                                              "#%5\nUm\n\n#%20\nDois\n\n#%35\nTrês");
        QTest::newRow("5-by-5, hidden in") << plain << true << script::NumMode::Seq << "múltiplo de 5 seguinte";
        QTest::newRow("5-by-5, hidden out") << plain << false << script::NumMode::Seq << "múltiplo de 5 seguinte";
        QTest::newRow("recorded numbers") << scored << false << script::NumMode::Seq << "de 5 em 5 gravado";
        QTest::newRow("FOCON, hidden in") << Focon << true << script::NumMode::Focon << "número FOCON (#@245";
        QTest::newRow("FOCON, hidden out") << Focon << false << script::NumMode::Focon << "número FOCON (#@245";
        // The script has FOCON numbers, but the numbering chosen for the export decides: the hint
        // must not mention them.
        QTest::newRow("FOCON script in 5-by-5") << Focon << true << script::NumMode::Seq << "múltiplo de 5 seguinte";
    }
    void hintCountsTheSlidesWritten()
    {
        QFETCH(QString, stored);
        QFETCH(bool, withHidden);
        QFETCH(script::NumMode, numbering);
        QFETCH(QString, sentence);
        const exchange::ExportSource s = source(stored);
        // The count is worked out from the blocks before any package exists. What follows builds
        // the package with the same withHidden and numbering, as otherwise the two totals could
        // not be compared.
        const SlideCount count = slideCount(s.blocks, s.tab, withHidden, numbering);
        const QString hint = pptxHint(s.tab, numbering, count);
        QVERIFY2(hint.contains(sentence), qPrintable(hint));
        // Slide 1 is the cover, so the fixed opening takes slides 2 to 4 in every row.
        QVERIFY(hint.startsWith(QStringLiteral("No início entra sempre [TIRA] · . · [TIRA] (slides 2 a 4)")));

        exchange::PptxOptions options;
        options.numbering = numbering;
        options.stamp = QDateTime::currentDateTime();
        const auto built = exchange::buildPptx(script::pptxItems(s.blocks, withHidden, s.tab.hasFocon),
                                               exchange::coverLinesOf(s.blocks), options);
        // built is dereferenced from here on, so a failed build has to end the slot first.
        QVERIFY(built.ok());
        QCOMPARE(count.slides, built->slides);
        // The bytes are parsed again rather than taking the writer's word, so the count of slides
        // with an item rests on what a reader finds in the package.
        const auto slides = exchange::readSlides(built->bytes);
        QVERIFY(slides.ok());
        // Empty slots are the hidden slides without text, apart from the grid (the last one).
        int emptySlots = 0;
        for (const exchange::ImportedSlide &slide : slides.value())
            if (slide.n > 1 && slide.n < built->slides && slide.hidden && slide.lines.isEmpty())
                ++emptySlots;
        // The 1 is the cover. A package of 10 slides with 3 empty slots would have 10 - 1 - 3 = 6
        // with an item; the last slide is among them.
        QCOMPARE(count.withItem, built->slides - 1 - emptySlots);
        QVERIFY2(hint.endsWith(QStringLiteral("Total: %1 slides, %2 com legenda.").arg(count.slides).arg(count.withItem)),
                 qPrintable(hint));
    }

    // The draft mark is dropped only directly before the extension, whatever its case. At the
    // beginning of a name it is part of the title and stays.
    void pptxNameDropsDraftMarkAndExtension_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("file");
        QTest::newRow("draft") << "Carmen_I_PROVISORIO.ombrel" << "Carmen_I.pptx";
        QTest::newRow("draft, any case, .TXT") << "Carmen_provisorio.TXT" << "Carmen.pptx";
        QTest::newRow("plain") << "Tosca.txt" << "Tosca.pptx";
        QTest::newRow("draft mark not at the end") << "PROVISORIO_Tosca.ombrel" << "PROVISORIO_Tosca.pptx";
    }
    void pptxNameDropsDraftMarkAndExtension()
    {
        QFETCH(QString, tab);
        QFETCH(QString, file);
        QCOMPARE(pptxFileName(tab), file);
    }

    // pdftotext reads every number and surtitle in order; hidden surtitles
    // and notes are not printed; bold and italic reach the PDF's fonts; a
    // long list goes over several pages without splitting a card.
    void printedListReadsBackInOrder()
    {
        const QString pdftotext = findTool(QStringLiteral("pdftotext"));
        const QString pdffonts = findTool(QStringLiteral("pdffonts"));
        // Both tools come from outside the project, so a machine without them skips the slot
        // instead of failing it.
        if (pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("pdftotext/pdffonts not installed");
        QString stored = QStringLiteral("#= Título: Carmen\n\n# nota que não se imprime\nPrimeira **forte** e *leve*\n\n"
                                        "#! escondida que não se imprime\n\n[TIRA]\n\n");
        for (int i = 0; i < 120; ++i)
            stored += QStringLiteral("Legenda número #%1\nsegunda linha #%1\n\n").arg(i);
        const exchange::ExportSource s = source(stored);
        const QList<exchange::NumberedItem> items = printedItems(s.blocks, script::numberingInUse(s.tab));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
        {
            // The inner block destroys the writer before pdftotext opens the file, so the PDF is
            // complete by then.
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            QVERIFY(printNumbered(writer, items).ok());
        }
        // The "-" makes pdftotext write to standard output, which runTool returns as out.
        const auto text = runTool(pdftotext, {pdf, QStringLiteral("-")});
        QCOMPARE(text.exitCode, 0);
        QVERIFY(!text.out.contains(QStringLiteral("escondida")));
        QVERIFY(!text.out.contains(QStringLiteral("nota que")));
        QVERIFY(!text.out.contains(QStringLiteral("**")));
        // Every number, then its lines, in script order.
        qsizetype at = 0;
        for (const exchange::NumberedItem &item : items) {
            // The number must have white space on both sides; otherwise 5 would be found inside 15
            // or in the "#5" of a surtitle's own text. It is escaped so that it is matched
            // literally.
            const QRegularExpression number(QStringLiteral("(^|\\s)") + QRegularExpression::escape(item.num) + QStringLiteral("\\s"));
            const auto found = number.match(text.out, at);
            QVERIFY2(found.hasMatch(), qPrintable(item.num + QStringLiteral(" not after ") + text.out.mid(at, 300)));
            at = found.capturedEnd();
            for (const QString &line : item.lines) {
                // The items still hold the markup, while the PDF shows it as fonts: "Primeira
                // **forte** e *leve*" has to be looked up as "Primeira forte e leve".
                const QString plain = QString(line).remove(u'*');
                const qsizetype next = text.out.indexOf(plain, at);
                QVERIFY2(next >= 0, qPrintable(plain));
                at = next + plain.size();
            }
        }
        // The extracted text says nothing about style, so bold and italic are recognised by the
        // names of the fonts in the PDF.
        const auto fonts = runTool(pdffonts, {pdf});
        QVERIFY2(fonts.out.contains(QStringLiteral("Bold")), qPrintable(fonts.out));
        QVERIFY2(fonts.out.contains(QStringLiteral("Italic")), qPrintable(fonts.out));
        // No card split: both lines of a surtitle are on the same page.
        const QStringList pages = text.out.split(u'\f');
        // pdftotext ends each page with a form feed, so the last piece of the split is empty. Two
        // pages give three pieces, and more than 2 therefore means that the list really went over
        // a page break.
        QVERIFY(pages.size() > 2);
        for (const QString &page : pages) {
            // Each first line found on a page gives its number, and the second line with that
            // number must be on the same page. The empty last piece has no match and passes
            // through.
            auto it = QRegularExpression(QStringLiteral("Legenda número #(\\d+)")).globalMatch(page);
            while (it.hasNext()) {
                const QString n = it.next().captured(1);
                QVERIFY2(page.contains(QStringLiteral("segunda linha #") + n), qPrintable(n));
            }
        }
    }

    void printerThatFailsIsReported()
    {
        // The folder does not exist, so the writer cannot open its file. The failure must come
        // back as a Status with a message that can be shown.
        QPdfWriter writer(QStringLiteral("/nonexistent-folder/lista.pdf"));
        const QList<exchange::NumberedItem> items = {{QStringLiteral("5"), {QStringLiteral("Um")}}};
        const Status printed = printNumbered(writer, items);
        QVERIFY(!printed.ok());
        QVERIFY(!printed.error().isEmpty());
    }
};

QTEST_MAIN(TestExportDialogs)
#include "tst_export_dialogs.moc"
