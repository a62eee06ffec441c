/*
 * Builds slide lists and small packages in memory and checks the import step by step: readSlides
 * turns bytes into ImportedSlide values or an error, importResult turns those into a head and
 * items, and importScriptText writes the result as a script. The rules on slides, notes and the
 * cover are tested from the middle step, on slides made by slide(), so they need no XML. Tests on
 * missing parts, text limits and unreadable bytes start from readSlides, with packages put
 * together by PackageWriter.
 */
#include "exchange/pptx/PptxImport.h"
#include "exchange/package/PackageWriter.h"
#include "exchange/package/RelationshipsXml.h"
#include "exchange/package/ZipFormat.h"
#include "exchange/package/ZipWriter.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

// Has to stand on the root element of each hand-written part: the a:, r: and p: prefixes used
// inside are undeclared without it, and a namespace-aware XML reader stops there.
const QString Ns = QStringLiteral("xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                                  " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                                  " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"");

// A relationship is recognised by its whole type URI, so "slide" becomes the address ending in
// "/relationships/slide".
QString relType(const char *kind)
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + QLatin1String(kind);
}

// Three slides: the first whole, the second without its notes part, the third without its slide part.
QByteArray presentationWithGaps()
{
    PackageWriter p;
    // The order of the sldId elements is the slide order; their r:id values lead to the parts
    // through the relationships that follow.
    p.add("ppt/presentation.xml", "<p:presentation " + Ns + "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/>"
                                  "<p:sldId id=\"257\" r:id=\"rId2\"/><p:sldId id=\"258\" r:id=\"rId3\"/></p:sldIdLst></p:presentation>");
    // Targets are relative to ppt/. The third names slide3.xml, which is never added, and that
    // makes the third slide a gap.
    p.add("ppt/_rels/presentation.xml.rels", relationshipsXml({{"rId1", relType("slide"), "slides/slide1.xml"},
                                                               {"rId2", relType("slide"), "slides/slide2.xml"},
                                                               {"rId3", relType("slide"), "slides/slide3.xml"}}));
    // Ns holds no percent sign, so the %1 in a:t is the one place that arg() fills.
    const QString text = "<p:sld " + Ns + "><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>%1</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
    for (int k = 1; k <= 2; ++k) {
        p.add(QString("ppt/slides/slide%1.xml").arg(k), text.arg(k == 1 ? "Um" : "Dois"));
        // Both slides point to a notes part, but just notesSlide1.xml is written below. Slide 2
        // therefore has a relationship that leads nowhere, which is a different case from having
        // none.
        p.add(QString("ppt/slides/_rels/slide%1.xml.rels").arg(k),
              relationshipsXml({{"rId1", relType("notesSlide"), QString("../notesSlides/notesSlide%1.xml").arg(k)}}));
    }
    p.add("ppt/notesSlides/notesSlide1.xml", "<p:notes " + Ns + "><p:cSld><p:spTree><p:sp><p:nvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/>"
                                             "</p:nvPr></p:nvSpPr><p:txBody><a:p><a:r><a:t>nota</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:notes>");
    return p.zip(QDateTime::currentDateTime());
}

ImportedSlide slide(int n, bool hidden, QStringList lines, QStringList notes = {})
{
    return {n, hidden, std::move(lines), std::move(notes)};
}

// Each item as "kind score[/focon]: lines | notes".
QStringList described(const ImportResult &result)
{
    // Empty parts still leave their separators: a [TIRA] without lines or notes reads "tira 1:  |
    // ", with two spaces before the bar, and the expected rows must match that exactly.
    QStringList out;
    for (const ImportItem &item : result.items)
        out.append(script::kindName(item.kind) + u' ' + QString::number(item.score)
                   + (item.focon ? u'/' + QString::number(*item.focon) : QString()) + QStringLiteral(": ")
                   + item.lines.join(u'/') + QStringLiteral(" | ") + item.notes.join(u'/'));
    return out;
}

} // namespace

// Test data columns hold their values as meta types, so the list must be declared as one. The
// macro specialises a global template and has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<ImportedSlide>)

class TestPptxImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void turnsSlidesIntoItems_data()
    {
        QTest::addColumn<QList<ImportedSlide>>("slides");
        QTest::addColumn<QStringList>("items");
        // White space counts as no text, so slide 3 becomes a tira like slide 1. Hidden slide 2
        // vanishes without moving the numbers after it: the items are 1, 3 and 4.
        QTest::newRow("visible without text is a [TIRA], hidden without text disappears")
            << QList<ImportedSlide>{slide(1, false, {}), slide(2, true, {}), slide(3, false, {" ", ""}), slide(4, false, {"[tira]"})}
            << QStringList{"tira 1:  | ", "tira 3:  | ", "tira 4:  | "};
        QTest::newRow("hidden slide with text is a hidden surtitle")
            << QList<ImportedSlide>{slide(1, true, {}), slide(2, true, {"Escondida", "duas"})}
            << QStringList{"hidden 2: Escondida/duas | "};
        // Being hidden is decided before the [TIRA] text is looked at: the line stays as it is,
        // leading space included, in a hidden item.
        QTest::newRow("hidden [TIRA] slide stays hidden")
            << QList<ImportedSlide>{slide(2, true, {" [TIRA]"}), slide(3, false, {"A"})}
            << QStringList{"hidden 2:  [TIRA] | ", "sub 3: A | "};
        // The note "12" goes because it equals the slide's own number, "FOCON 245" moves into the
        // item's focon value, and "outra" is what remains as a note.
        QTest::newRow("slide number note dropped, FOCON note read")
            << QList<ImportedSlide>{slide(12, false, {"Olá"}, {"12", "FOCON 245", "outra"})}
            << QStringList{"sub 12/245: Olá | outra"};
        QTest::newRow("FOCON note in any case with spaces")
            << QList<ImportedSlide>{slide(5, false, {"A"}, {"focon   7"}), slide(6, false, {"B"}, {"FOCON7", "FOCON 9x"})}
            << QStringList{"sub 5/7: A | ", "sub 6: B | FOCON7/FOCON 9x"};
        // A tab serves as the space before the number. The ten-digit number, the two numbers and
        // the missing number leave their notes as plain text, so nothing typed by hand is lost.
        QTest::newRow("FOCON note with a tab, too large, or with more after it")
            << QList<ImportedSlide>{slide(5, false, {"A"}, {"Focon\t12"}), slide(6, false, {"B"}, {"FOCON 1000000000"}),
                                    slide(7, false, {"C"}, {"FOCON 3 4", "FOCON  "})}
            << QStringList{"sub 5/12: A | ", "sub 6: B | FOCON 1000000000", "sub 7: C | FOCON 3 4/FOCON  "};
        // Slides 2 to 4 are the frames an export puts before the first surtitle. At the end,
        // [TIRA] slide 6 goes because of its "Último slide" note, and empty hidden slide 7 goes as
        // any such slide does.
        QTest::newRow("opening and closing frames removed")
            << QList<ImportedSlide>{slide(2, false, {"[TIRA]"}, {"2"}), slide(3, false, {" . "}), slide(4, false, {}),
                                    slide(5, false, {"A"}), slide(6, false, {"[TIRA]"}, {"6", "Último slide"}), slide(7, true, {})}
            << QStringList{"sub 5: A | "};
        QTest::newRow("closing [TIRA] without the mark stays")
            << QList<ImportedSlide>{slide(5, false, {"A"}), slide(6, false, {"[TIRA]"})}
            << QStringList{"sub 5: A | ", "tira 6:  | "};
        // An en dash becomes "-" where it starts a line or follows a space, and the space after it
        // is dropped: "Sim. – Não" gives "Sim. -Não". Between letters, or with nothing after it,
        // it stays.
        QTest::newRow("reverse dialogue dashes")
            << QList<ImportedSlide>{slide(5, false, {"– Vem!", "Sim. – Não", "a – b", "bem–vindo", "x –", "–Já"})}
            << QStringList{"sub 5: -Vem!/Sim. -Não/a -b/bem–vindo/x –/-Já | "};
        // importResult keeps the empty line; it is importScriptText that leaves it out, as
        // writesTheScriptText shows.
        QTest::newRow("empty line inside a surtitle stays in its lines")
            << QList<ImportedSlide>{slide(5, false, {"um", "", "dois"})} << QStringList{"sub 5: um//dois | "};
    }
    void turnsSlidesIntoItems()
    {
        QFETCH(QList<ImportedSlide>, slides);
        QFETCH(QStringList, items);
        QCOMPARE(described(importResult(slides)), items);
    }

    void readsTheCover_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("fields"); // titulo, producao, ano, atos, versao, local
        // The second line is split at the bars: 2026 is the year, v3 the version, the first part
        // left over the production, and the others are joined again as the acts. Bold markers and
        // outer spaces are dropped.
        QTest::newRow("three lines") << QStringList{"**Carmen** ", "TMRV | 2026 | Atos I e II | v3 | Récita", " Sala Grande"}
                                     << QStringList{"Carmen", "TMRV", "2026", "Atos I e II | Récita", "v3", "Sala Grande"};
        QTest::newRow("two lines: no venue") << QStringList{"Carmen", "2027|V2|TMRV"}
                                             << QStringList{"Carmen", "TMRV", "2027", "", "V2", ""};
        QTest::newRow("only a title") << QStringList{"Carmen"} << QStringList{"Carmen", "", "", "", "", ""};
        QTest::newRow("labelled version at the end")
            << QStringList{"T", "TMRV | 2026 | I | versão 3.1 final"} << QStringList{"T", "TMRV", "2026", "I", "3.1 final", ""};
        // The word "versão" counts as a label in the last part alone, so "Versão Nova" in first
        // place is still the production.
        QTest::newRow("version label only at the end")
            << QStringList{"T", "Versão Nova | 2026 | VERSÃO  3"} << QStringList{"T", "Versão Nova", "2026", "", "3", ""};
        // With v2 already taken as the version, "versão 3" is an ordinary part and lands in the
        // acts, label included.
        QTest::newRow("a v version wins over the label")
            << QStringList{"T", "TMRV | v2 | versão 3"} << QStringList{"T", "TMRV", "", "versão 3", "v2", ""};
        // Five digits make no year, so 20267 falls to the production. "v" and "vx" have no digit
        // after the v and are left for the acts.
        QTest::newRow("year must be four digits") << QStringList{"T", "20267 | v | vx"}
                                                  << QStringList{"T", "20267", "", "v | vx", "", ""};
    }
    void readsTheCover()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, fields);
        const ImportResult result = importResult({slide(1, true, lines), slide(2, false, {"A"})});
        QVERIFY(result.head.has_value());
        QStringList actual;
        // The keys must keep the order of the "fields" column, since the two lists are compared
        // position by position.
        for (const char *key : {"titulo", "producao", "ano", "atos", "versao", "local"})
            actual.append(result.head->value(QString::fromLatin1(key)));
        QCOMPARE(actual, fields);
        // The cover slide is used up by the head and must not come back as a hidden surtitle as
        // well.
        QCOMPARE(result.items.size(), 1);
    }

    void visibleFirstSlideIsNoCover()
    {
        // The same text on a hidden slide 1 would become the title; here it must stay a surtitle
        // and no head may be made.
        const ImportResult result = importResult({slide(1, false, {"Carmen"}), slide(2, false, {"A"})});
        QVERIFY(!result.head);
        QCOMPARE(described(result), (QStringList{"sub 1: Carmen | ", "sub 2: A | "}));
    }

    void writesTheScriptText()
    {
        ImportResult result = importResult({slide(1, true, {"Carmen", "TMRV | 2026"}), slide(5, false, {"**A**", "b"}, {"nota"}),
                                            slide(6, false, {}), slide(10, true, {"H"}, {"FOCON 12"})});
        // The number of a slide goes into its "#%" line, so 5, 6 and 10 survive the next reading.
        // Notes come before the text, and the "#@" line of a FOCON number comes before "#%".
        QCOMPARE(importScriptText(result, QDate(2026, 3, 4)),
                 QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-03-04\n\n"
                                "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: \n#= Versão: \n#= Local: \n\n"
                                "#%5\n# nota\n**A**\nb\n\n#%6\n[TIRA]\n\n#@12\n#%10\n#! H\n"));
        // An empty line ends a block in a script, so "um", "", "dois" must be written without it
        // or one surtitle would become two. The line of a single space in the hidden slide goes
        // for the same reason.
        QCOMPARE(importScriptText(importResult({slide(5, false, {"um", "", "dois"}), slide(6, true, {"a", " ", "b"})}), QDate(2026, 3, 4)),
                 QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-03-04\n\n"
                                "#%5\num\ndois\n\n#%6\n#! a\n#! b\n"));
        // A projected line that starts with "#" would be read as a note, tag or number, so "****"
        // is put before it. " #d" starts with a space and needs none.
        QCOMPARE(importScriptText(importResult({slide(5, false, {"#! a", "#= b", "#@5", "#%10", "# c", " #d"})}), QDate(2026, 3, 4)),
                 QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-03-04\n\n"
                                "#%5\n****#! a\n****#= b\n****#@5\n****#%10\n****# c\n #d\n"));
        // Without a head no "#=" line may appear, not even an empty one.
        result.head.reset();
        result.items.removeLast();
        QCOMPARE(importScriptText(result, QDate(2026, 3, 4)),
                 QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-03-04\n\n"
                                "#%5\n# nota\n**A**\nb\n\n#%6\n[TIRA]\n"));
    }

    void refusesWhatIsNoPowerPoint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a ZIP") << QByteArray("Isto é um guião, não um PowerPoint.");
        ombrel::exchange::ZipWriter writer(QDateTime::currentDateTime());
        writer.add("word/document.xml", "<w:document/>");
        QTest::newRow("ZIP without presentation") << writer.finish();
        // These bytes are read without error in missingPartsAreEmptySlidesAndNoNotes, so the
        // refusals below come from the damage done to the copies.
        const QByteArray good = presentationWithGaps();
        // The record that ends a ZIP takes 22 bytes when it has no comment, so cutting 30 removes
        // it whole and the central directory can't be found.
        QTest::newRow("truncated archive") << good.left(good.size() - 30);
        QByteArray bzip2 = good;
        // In that 22-byte end record the offset of the central directory starts at byte 16, which
        // is 6 bytes before the end of the archive. This holds while the archive carries no
        // comment.
        const qsizetype central = qsizetype(zip::get32(good, good.size() - 6));
        bzip2[central + 10] = 12; // the first entry's method, in the central directory
        QTest::newRow("unsupported compression method") << bzip2;
    }
    void missingPartsAreEmptySlidesAndNoNotes()
    {
        const Result<QList<ImportedSlide>> slides = readSlides(presentationWithGaps());
        QVERIFY(slides.ok());
        QCOMPARE(slides->size(), 3);
        QCOMPARE(slides->at(0).notes, QStringList{"nota"});
        QCOMPARE(slides->at(1).lines, QStringList{"Dois"});
        QVERIFY(slides->at(1).notes.isEmpty());
        QVERIFY(slides->at(2).lines.isEmpty());
        QVERIFY(!slides->at(2).hidden);
        // The slide without a part counts as visible and empty, so it becomes a tira and keeps its
        // place as number 3.
        QCOMPARE(described(importResult(*slides)), (QStringList{"sub 1: Um | nota", "sub 2: Dois | ", "tira 3:  | "}));
    }

    // Text no surtitle has is refused before it reaches the editor.
    void refusesTextTooLongForSurtitles_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QString>("error");
        // An empty expected error means that the presentation must be read: 10 000 characters is
        // the last length allowed.
        QTest::newRow("a line of 10 000 characters is read") << QStringList{QString(10000, u'a')} << QString();
        QTest::newRow("a longer line is refused")
            << QStringList{"curta", QString(10001, u'a')}
            << "o PowerPoint não parece ser de legendas: o slide 1 tem uma linha de mais de 10 000 caracteres";
        // 401 lines of 9990 characters make 4 005 990. Each is below the limit for one line, so
        // the total is what gets refused.
        QTest::newRow("more than four million characters in all")
            << QStringList(401, QString(9990, u'b'))
            << "o PowerPoint não parece ser de legendas: tem mais de 4 milhões de caracteres de texto";
    }
    void refusesTextTooLongForSurtitles()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(QString, error);
        QString body;
        // One paragraph becomes one imported line, which is what the limit for a line is measured
        // on.
        for (const QString &paragraph : paragraphs)
            body += "<a:p><a:r><a:t>" + paragraph + "</a:t></a:r></a:p>";
        PackageWriter p;
        p.add("ppt/presentation.xml", "<p:presentation " + Ns + "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst></p:presentation>");
        p.add("ppt/_rels/presentation.xml.rels", relationshipsXml({{"rId1", relType("slide"), "slides/slide1.xml"}}));
        p.add("ppt/slides/slide1.xml", "<p:sld " + Ns + "><p:cSld><p:spTree><p:sp><p:txBody>" + body + "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>");
        const Result<QList<ImportedSlide>> slides = readSlides(p.zip(QDateTime::currentDateTime()));
        // Success is turned into an empty string so that one comparison serves both the accepted
        // and the refused rows.
        QCOMPARE(slides.ok() ? QString() : slides.error(), error);
    }

    void refusesWhatIsNoPowerPoint()
    {
        QFETCH(QByteArray, bytes);
        const Result<QList<ImportedSlide>> slides = readSlides(bytes);
        QVERIFY(!slides.ok());
        // Damaged archives and files of another kind get the same message, without details of what
        // failed inside.
        QCOMPARE(slides.error(), QStringLiteral("o ficheiro não é um PowerPoint (.pptx)"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class it describes.
QTEST_GUILESS_MAIN(TestPptxImport)
#include "tst_pptx_import.moc"
