// A script with translations leaves the editor in one language at a time or
// with its languages stacked on one slide, and comes back whole.
#include "ExternalTool.h"
#include "PptxProbe.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/SlideXml.h"
#include "exchange/subtitles/TimedSubtitles.h"
#include "exchange/text/TextExports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// Holds the cases the tests tell apart: translations of one and two lines, a [TIRA], a surtitle
// without translation, and a hidden one with a note. Surtitles and [TIRA] are numbered in steps of
// 5, from 5 for the first to 25 for Fim, and the hidden one takes no number. Expected values
// further down depend on this order.
const QString Bilingual = QStringLiteral(
    "#= Título: Carmen\n#= Línguas: pt, en\n\n"
    "Onde vais, *Carmen*?\n#[en] Where are you going, *Carmen*?\n\n"
    "-Para a praça.\n-Espera!\n#[en] -To the square.\n#[en] -Wait!\n\n"
    "[TIRA]\n\n"
    "Sem tradução\n\n"
    "#! escondida\n#[en] hidden\n# uma nota\n\n"
    "Fim\n#[en] End");

// Every surtitle has both translations and there is no [TIRA] or hidden block, so blocksOf gives
// nothing but "sub" lines for it.
const QString Trilingual = QStringLiteral(
    "#= Título: Carmen\n#= Línguas: pt, en, fr\n\n"
    "Onde vais?\n#[en] Where are you going?\n#[fr] Où vas-tu ?\n\n"
    "Para a praça.\n#[en] To the square.\n#[fr] À la place.");

// Each numbered block as "kind: text | hid | translations | notes".
QStringList blocksOf(const script::Blocks &blocks)
{
    QStringList out;
    for (const script::Block &b : blocks) {
        if (!b.numbered())
            continue;
        QStringList translations;
        for (const script::Translation &t : b.translations)
            translations.append(t.lang + u'=' + t.lines.join(u'/'));
        // Each field keeps its place when empty, so text that slipped from one field to another
        // changes the line. The hidden block of Bilingual, exported in English and read back,
        // gives "hidden:  | hidden |  | uma nota".
        out.append(script::kindName(b.kind) + QStringLiteral(": ") + b.text.join(u'/') + QStringLiteral(" | ")
                   + b.hid.join(u'/') + QStringLiteral(" | ") + translations.join(u';') + QStringLiteral(" | ")
                   + b.notes.join(u'/'));
    }
    return out;
}

// A presentation that cannot be read gives an empty result and no message; the caller notices when
// it compares the blocks.
ImportResult reread(const QByteArray &pptx)
{
    const Result<QList<ImportedSlide>> slides = readSlides(pptx);
    return slides ? importResult(*slides) : ImportResult{};
}

// Expected and imported scripts both go through this one parser, so their block lists differ only
// where the scripts do.
script::Blocks blocksOfScript(const QString &stored)
{
    return exportSource(stored, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false).blocks;
}

// The slides of the surtitles (cover and opening frame left out), each as its
// boxes' lines joined by " / ", the boxes by " || ".
QStringList slideTexts(const Probe &p)
{
    QStringList out;
    for (const ProbedSlide &slide : p.slides) {
        // The grid slide is known by a shape tree that closes right after its group properties,
        // which means it holds no shapes.
        if (slide.xml.contains(QStringLiteral("<p:grpSpPr/></p:spTree>")))
            continue; // the grid
        const QByteArray xml = slide.xml.toUtf8();
        QStringList boxes;
        const SlideText text = readSlideText(xml);
        if (slide.hidden && text.lines.isEmpty() && text.translations.isEmpty())
            continue; // the numbers nobody uses
        // The own-language box is listed first even when it is empty, so a slide in English alone
        // begins with the separator, as in " || [en] hidden".
        boxes.append(text.lines.join(QStringLiteral(" / ")));
        for (const script::Translation &t : text.translations)
            boxes.append(u'[' + t.lang + QStringLiteral("] ") + t.lines.join(QStringLiteral(" / ")));
        out.append(boxes.join(QStringLiteral(" || ")));
    }
    return out;
}

} // namespace

class TestLanguageExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The own text alone is the presentation a script without translations
    // gives: the translation lines leave no trace in it.
    void ownLanguageAloneIsThePresentationAsAlways()
    {
        // Each kept line gets a line break, the last one too, so "a\nb" would come out as
        // "a\nb\n"; chop takes the extra one away. The header that lists the languages has to go
        // along with the translation lines, or the script would still declare them.
        QString stripped;
        for (const QString &line : Bilingual.split(u'\n'))
            if (!script::isTranslationLine(line) && !line.startsWith(QStringLiteral("#= Línguas")))
                stripped += line + u'\n';
        stripped.chop(1);
        ExportChoice own;
        own.languages = {QStringLiteral("pt")};
        const Result<BuiltPptx> withTranslations = exportScript(Bilingual, own);
        const Result<BuiltPptx> plain = exportScript(stripped);
        QVERIFY(withTranslations.ok() && plain.ok());
        // The packages are compared byte for byte, so anything in an export that varied between
        // two calls would fail here. Choosing the own language and choosing nothing must give the
        // same file.
        QCOMPARE(withTranslations->bytes, plain->bytes);
        QCOMPARE(exportScript(Bilingual)->bytes, plain->bytes);
        // Nothing to choose for a script without translations: the dialog
        // and the command line pass no languages.
        QVERIFY(exportLanguages(blocksOfScript(stripped)).isEmpty());
        QCOMPARE(exportLanguages(blocksOfScript(Bilingual)), QStringList({"pt", "en"}));
        // Text exports likewise.
        const script::Blocks blocks = blocksOfScript(stripped);
        // An empty language stands for the script's own text, which is what a script without
        // translations is exported with.
        QCOMPARE(finalText(blocksInLanguage(blocks, QString())), finalText(blocks));
        QCOMPARE(finalText(blocksInLanguage(blocksOfScript(Bilingual), QStringLiteral("pt"))), finalText(blocks));
    }

    void slidesShowTheChosenLanguages_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("slides");
        // Each list opens with the cover, an empty slide, the "." slide and another empty one;
        // then comes a slide for each block and an empty one at the end. Sem tradução keeps its
        // slide in English, so both Bilingual rows have 11 slides.
        QTest::newRow("English alone: every box marked, a surtitle without translation empty")
            << Bilingual << QStringList{"en"}
            << QStringList{"Carmen", " || [en] ", " || [en] .", " || [en] ", " || [en] Where are you going, *Carmen*?",
                           " || [en] – To the square. / – Wait!", " || [en] ", " || [en] ", " || [en] hidden",
                           " || [en] End", " || [en] "};
        // "[en] " with nothing after it is a second box that exists but is empty, as Sem tradução
        // has. The [TIRA] slides have no second box at all.
        QTest::newRow("stacked: one box per surtitle language, frames and [TIRA] alone")
            << Bilingual << QStringList{"pt", "en"}
            << QStringList{"Carmen", "", ".", "", "Onde vais, *Carmen*? || [en] Where are you going, *Carmen*?",
                           "– Para a praça. / – Espera! || [en] – To the square. / – Wait!", "", "Sem tradução || [en] ",
                           "escondida || [en] hidden", "Fim || [en] End", ""};
        QTest::newRow("three stacked") << Trilingual << QStringList{"pt", "en", "fr"}
                                       << QStringList{"Carmen", "", ".", "",
                                                      "Onde vais? || [en] Where are you going? || [fr] Où vas-tu ?",
                                                      "Para a praça. || [en] To the square. || [fr] À la place.", ""};
    }
    void slidesShowTheChosenLanguages()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, languages);
        QFETCH(QStringList, slides);
        ExportChoice choice;
        choice.languages = languages;
        const Probe p = probeScript(script, choice);
        QCOMPARE(slideTexts(p), slides);
    }

    // The boxes share the layout's title band, each below the one before,
    // in the letter of the first unless a further-language look is given.
    void stackedBoxesShareTheTitleBand()
    {
        ExportChoice choice;
        choice.languages = {QStringLiteral("pt"), QStringLiteral("en")};
        choice.furtherLook.italic = true;
        const Probe p = probeScript(Bilingual, choice);
        // Index 4 is the first surtitle, after the cover and the three opening slides.
        const QString &xml = p.slides[4].xml;
        QVERIFY2(xml.contains(QStringLiteral("name=\"Title 1\"/>")), qPrintable(xml));
        // The two heights add up to 2761671, an odd number, so the last box is one unit taller
        // than the first. The second box starts at 3980873 + 1380835 = 5361708, which leaves
        // neither gap nor overlap.
        QVERIFY(xml.contains(QStringLiteral("<a:off x=\"0\" y=\"3980873\"/><a:ext cx=\"12192000\" cy=\"1380835\"/>")));
        QVERIFY(xml.contains(QStringLiteral("name=\"Title 2 [en]\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<a:off x=\"0\" y=\"5361708\"/><a:ext cx=\"12192000\" cy=\"1380836\"/>")));
        // The asterisks around Carmen start a new run, so only the text before them is looked for.
        // The further look marks the English run, while the Portuguese one keeps the plain letter
        // of the layout.
        QVERIFY(xml.contains(QStringLiteral("<a:rPr lang=\"en\" i=\"1\"/><a:t>Where are you going, </a:t>")));
        QVERIFY(xml.contains(QStringLiteral("<a:rPr lang=\"pt-PT\"/><a:t>Onde vais, </a:t>")));
        // A colour without italic: the run gets a solidFill and no longer has the i attribute.
        choice.furtherLook = {false, QStringLiteral("FFFF00")};
        const QString coloured = probeScript(Bilingual, choice).slides[4].xml;
        QVERIFY(coloured.contains(
            QStringLiteral("<a:rPr lang=\"en\"><a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill></a:rPr>")));
    }

    void shapeNamesTellTheLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lang");
        QTest::newRow("own box") << "Title 1" << "";
        QTest::newRow("English box") << "Title 2 [en]" << "en";
        // The code is brought to its usual case, so that PT-br and pt-BR count as one language.
        QTest::newRow("region, any case") << "Title 3 [PT-br]" << "pt-BR";
        // Brackets count only when they hold a language code and end the name. Other names give an
        // empty language, the same answer as for the own box.
        QTest::newRow("brackets that are no language") << "Foto [risos]" << "";
        QTest::newRow("bracket inside the name") << "Caixa [en] 2" << "";
    }
    void shapeNamesTellTheLanguage()
    {
        QFETCH(QString, name);
        QFETCH(QString, lang);
        QCOMPARE(shapeNameLanguage(name), lang);
    }

    void importGivesTheScriptBack_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("blocks");
        // When the own language is in the file, no single language is reported. Translations,
        // hidden text and notes all have to return to their own blocks.
        QTest::newRow("stacked: translation lines back in their blocks")
            << Bilingual << QStringList{"pt", "en"} << ""
            << blocksOf(blocksOfScript(Bilingual));
        QTest::newRow("three stacked") << Trilingual << QStringList{"pt", "en", "fr"} << ""
                                       << blocksOf(blocksOfScript(Trilingual));
        // Sem tradução left as an empty slide, and an empty slide is read as [TIRA], hence two in
        // a row. The English is now the own text, so the translations field is empty.
        QTest::newRow("English alone: a script in English")
            << Bilingual << QStringList{"en"} << "en"
            << QStringList{"sub: Where are you going, *Carmen*? |  |  | ", "sub: -To the square./-Wait! |  |  | ",
                           "tira: [TIRA] |  |  | ", "tira: [TIRA] |  |  | ", "hidden:  | hidden |  | uma nota",
                           "sub: End |  |  | "};
    }
    void importGivesTheScriptBack()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, languages);
        QFETCH(QString, language);
        QFETCH(QStringList, blocks);
        ExportChoice choice;
        choice.languages = languages;
        const Result<BuiltPptx> built = exportScript(script, choice);
        QVERIFY(built.ok());
        const ImportResult result = reread(built->bytes);
        QCOMPARE(result.language, language);
        // The date is fixed so that the result does not depend on the day of the run. The import
        // is written out as script text and parsed again, so the comparison covers the writing as
        // well as the reading of the slides.
        const QString stored = importScriptText(result, QDate(2026, 12, 15));
        const script::Blocks back = blocksOfScript(stored);
        QCOMPARE(blocksOf(back), blocks);
        // A language is reported only for an export in one translation, and the new script must
        // then declare it as its own.
        if (!language.isEmpty())
            QCOMPARE(script::scriptLanguages(back).own, language);
    }

    void textExportsInOneLanguage()
    {
        const script::Blocks blocks = blocksInLanguage(blocksOfScript(Bilingual), QStringLiteral("en"));
        // The final text drops the asterisks, the hidden block and the surtitle that has no
        // translation.
        QCOMPARE(finalText(blocks), QStringLiteral("Where are you going, Carmen?\n\n-To the square.\n-Wait!\n\n[TIRA]\n\nEnd"));
        // Numbers stay those of the whole script: 20 belongs to Sem tradução and is passed over,
        // so End keeps 25. The [TIRA] keeps its 15 with no text under it.
        QCOMPARE(numberedText(numberedItems(blocks, script::NumMode::Seq, false)),
                 QStringLiteral("5\nWhere are you going, Carmen?\n\n10\n-To the square.\n-Wait!\n\n15\n\n25\nEnd"));
        QCOMPARE(languageBaseName(QStringLiteral("Carmen_I"), QStringLiteral("en")), QStringLiteral("Carmen_I_en"));
        QCOMPARE(languageBaseName(QStringLiteral("Carmen_I"), QString()), QStringLiteral("Carmen_I"));
    }

    void timedSubtitlesInOneLanguage()
    {
        const script::Blocks blocks = blocksOfScript(Bilingual);
        files::RecordedShow show;
        // seq ties a cue to its block in the script. The values 5, 10, 20 and 25 match the
        // numbering of Bilingual, where 15 is the [TIRA].
        const auto step = [](qint64 at, std::optional<int> seq, QStringList lines) {
            files::RecordedCue cue;
            cue.at = at;
            cue.seq = seq;
            cue.lines = std::move(lines);
            return cue;
        };
        show.cues = {step(1000, 5, {"Onde vais, *Carmen*?"}), step(3000, 10, {"-Para a praça.", "-Espera!"}),
                     step(5000, 20, {"Sem tradução"}), step(7000, 25, {"Fim (mudado)"})};
        files::RecordedCue end;
        end.kind = files::RecordedCue::Kind::End;
        end.at = 9000;
        show.cues.append(end);
        const files::RecordedShow english = showInLanguage(show, blocks, QStringLiteral("en"));
        // Times count from the first cue, at 1000. The cue at 5000 has no translation but still
        // ends the one before it, which runs from 2000 to 4000; nothing is shown from then until
        // 6000.
        const QList<TimedCue> cues = timedCues(english, {});
        // No translation, no cue; a surtitle whose text changed is found by its number.
        QCOMPARE(cues, (QList<TimedCue>{{0, 2000, {"Where are you going, *Carmen*?"}},
                                        {2000, 4000, {"– To the square.", "– Wait!"}},
                                        {6000, 8000, {"End"}}}));
        // The own language gives the show back as it was recorded, with "Fim (mudado)" and not the
        // "Fim" of the script.
        QCOMPARE(showInLanguage(show, blocks, QStringLiteral("pt")), show);
    }

    // What LibreOffice makes of the stacked presentation: each slide shows
    // its surtitle and the translation below it; and the same file comes back
    // into the same script.
    void libreOfficeShowsStackedSlidesAndTheyImportBack()
    {
        const QString soffice = findTool("soffice");
        const QString pdftotext = findTool("pdftotext");
        if (soffice.isEmpty() || pdftotext.isEmpty())
            QSKIP("LibreOffice or pdftotext not installed");
        ExportChoice choice;
        choice.languages = {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("fr")};
        choice.hidden = false;
        const Result<BuiltPptx> built = exportScript(Trilingual, choice);
        QVERIFY(built.ok());
        QTemporaryDir dir;
        QFile file(dir.filePath("carmen.pptx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(built->bytes);
        // Closed here so that the whole package is on disk before another process opens it.
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LibreOffice keeps its profile under the home folder. A temporary home keeps the user's
        // own settings out of the test.
        env.insert("HOME", dir.path());
        const ToolRun convert =
            runTool(soffice, {"--headless", "--convert-to", "pdf", "--outdir", dir.path(), file.fileName()}, 300000, env);
        QVERIFY2(convert.exitCode == 0 && QFile::exists(dir.filePath("carmen.pdf")), qPrintable(convert.out + convert.err));
        const ToolRun text = runTool(pdftotext, {"-layout", dir.filePath("carmen.pdf"), "-"});
        QCOMPARE(text.exitCode, 0);
        QStringList pages;
        // pdftotext ends each page with a form feed, and -layout pads the lines with spaces.
        // Trimming them and dropping the blank ones gives the " / " form used in the wanted texts.
        for (const QString &page : text.out.split(u'\f', Qt::SkipEmptyParts)) {
            QStringList lines;
            for (const QString &line : page.split(u'\n'))
                if (!line.trimmed().isEmpty())
                    lines.append(line.trimmed());
            pages.append(lines.join(QStringLiteral(" / ")));
        }
        // Visible slides: [TIRA], ".", [TIRA], the two surtitles, the last [TIRA];
        // the working layout's slide number shows on each.
        const QStringList wanted = {"Onde vais? / Where are you going? / Où vas-tu ?",
                                    "Para a praça. / To the square. / À la place."};
        int found = 0;
        // The surtitles must come in the order of the wanted list, with other text, such as the
        // slide number, allowed around them. On a third match value() gives an empty string
        // instead of reading out of bounds, and the count below then fails.
        for (const QString &page : pages)
            if (page.contains(QStringLiteral("Onde vais?")) || page.contains(QStringLiteral("Para a praça.")))
                QVERIFY2(page.contains(wanted.value(found++)), qPrintable(pages.join(u'\n')));
        QCOMPARE(found, 2);

        QFile back(file.fileName());
        QVERIFY(back.open(QIODevice::ReadOnly));
        const ImportResult result = reread(back.readAll());
        QCOMPARE(blocksOf(blocksOfScript(importScriptText(result, QDate(2026, 12, 15)))),
                 blocksOf(blocksOfScript(Trilingual)));

        // Saved again by LibreOffice, the boxes keep the names that carry
        // their languages.
        QVERIFY(QDir(dir.path()).mkdir("lo"));
        // The result takes the base name of its input, so it needs a folder of its own, or it
        // would be written over carmen.pptx.
        const ToolRun resave = runTool(
            soffice, {"--headless", "--convert-to", "pptx", "--outdir", dir.filePath("lo"), file.fileName()}, 300000, env);
        QFile saved(dir.filePath("lo/carmen.pptx"));
        QVERIFY2(resave.exitCode == 0 && saved.open(QIODevice::ReadOnly), qPrintable(resave.out + resave.err));
        const ImportResult again = reread(saved.readAll());
        // Only the surtitles are compared after the second save. Trilingual has no other kind of
        // block, so its full list can stand on the right.
        QStringList surtitles;
        for (const QString &block : blocksOf(blocksOfScript(importScriptText(again, QDate(2026, 12, 15)))))
            if (block.startsWith(QStringLiteral("sub:")))
                surtitles.append(block);
        QCOMPARE(surtitles, blocksOf(blocksOfScript(Trilingual)));
    }

    // LibreOffice drops the name of the one box of a presentation in one
    // translation; the cover's note still says which language it is in.
    void oneTranslationSavedByLibreOfficeStaysInItsLanguage()
    {
        const QString soffice = findTool("soffice");
        if (soffice.isEmpty())
            QSKIP("LibreOffice not installed");
        ExportChoice choice;
        choice.languages = {QStringLiteral("en")};
        const Result<BuiltPptx> built = exportScript(Trilingual, choice);
        QVERIFY(built.ok());
        QTemporaryDir dir;
        QFile file(dir.filePath("carmen_en.pptx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(built->bytes);
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        // The resaved file has the same name as the exported one, so it goes into a separate
        // folder here too.
        QVERIFY(QDir(dir.path()).mkdir("lo"));
        const ToolRun resave = runTool(
            soffice, {"--headless", "--convert-to", "pptx", "--outdir", dir.filePath("lo"), file.fileName()}, 300000, env);
        QFile saved(dir.filePath("lo/carmen_en.pptx"));
        QVERIFY2(resave.exitCode == 0 && saved.open(QIODevice::ReadOnly), qPrintable(resave.out + resave.err));
        const ImportResult result = reread(saved.readAll());
        QCOMPARE(result.language, QStringLiteral("en"));
        // The texts must stand in the first field. Read as translations they would be in the
        // third, and the script would have no text of its own.
        QCOMPARE(blocksOf(blocksOfScript(importScriptText(result, QDate(2026, 12, 15)))),
                 (QStringList{"sub: Where are you going? |  |  | ", "sub: To the square. |  |  | "}));
    }
};

QTEST_GUILESS_MAIN(TestLanguageExports)
#include "tst_language_exports.moc"
