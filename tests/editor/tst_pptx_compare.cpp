// The differences between a script and a PowerPoint, from presentations
// really written from the script and then changed as a theatre would.
#include "editor/pptxcompare/PptxComparison.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxReader.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "script/Slides.h"

#include <QTest>
#include <functional>

using namespace ombrel;
using namespace ombrel::editor;

using Mutation = std::function<void(exchange::ImportResult &)>;
// Lets a change function sit in a test data column: addColumn() stores it and QFETCH takes it back
// out by its registered type.
Q_DECLARE_METATYPE(Mutation)

namespace {

// The blocks in order: a two-line surtitle with a note, a [TIRA], a hidden surtitle, a hidden
// [TIRA] and two one-line surtitles. No block has a recorded number, so a slide whose number
// changes is no difference here. The tests reach the slides by index: items[0] is the two-line
// surtitle, and the last item is "S'il lui convient de refuser".
const QString Plain = QStringLiteral("#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n\n"
                                     "# entra o coro\nL'amour est un oiseau rebelle\nque nul ne peut apprivoiser\n\n"
                                     "[TIRA]\n\n#! escondida\n\n#! [TIRA]\n\nEt c'est bien en vain qu'on l'appelle\n\n"
                                     "S'il lui convient de refuser\n");

// Each surtitle has its number recorded in a "#%" line. The gaps matter: the third can go from 25
// to 30 and still lie between 10 and 40, so only its number differs and not its place in the
// order.
const QString Scored = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-10\n\n"
                                      "#%5\nUm\n\n#%10\nDois\n\n#%25\nTrês de cá\n\n#%40\nQuatro\n");

// Holds what went into a comparison next to what came out, because the differences point back by
// index: script indexes ours, pptx indexes theirs, and the block of an item in ours indexes
// source.blocks.
struct Compared {
    exchange::ExportSource source;
    QList<CmpItem> ours, theirs;
    std::optional<script::HeadFields> head;
    QList<CmpDiff> diffs;
};

// Takes the script through a real presentation: it is exported, built as bytes, read back and
// imported, and only then does the change alter the imported result. Differences that the writer
// or the reader introduce by themselves would therefore show up in the unchanged row.
Compared compare(const QString &stored, bool withHidden, const Mutation &change)
{
    Compared c{exchange::exportSource(stored, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false), {}, {}, {}, {}};
    exchange::PptxOptions options;
    options.stamp = QDateTime::currentDateTime();
    // withHidden only decides what is written to the presentation. The script side below is made
    // from the same blocks either way, so a hidden surtitle that was not exported turns up as
    // missing.
    const auto built = exchange::buildPptx(script::pptxItems(c.source.blocks, withHidden, c.source.tab.hasFocon),
                                           exchange::coverLinesOf(c.source.blocks), options);
    // A failed build leaves both item lists and the differences empty, which looks just like "no
    // differences". The table test therefore checks that theirs is not empty before it compares
    // labels.
    if (!built)
        return c;
    exchange::ImportResult result = exchange::importResult(exchange::readSlides(built->bytes).value());
    // An empty std::function must not be called, as that throws. The rows with Mutation() rely on
    // this test to compare the presentation as it was written.
    if (change)
        change(result);
    // Header and items are both taken after the change, so an edit to either one reaches
    // computeDiffs().
    c.head = result.head;
    c.ours = scriptItems(c.source.blocks);
    c.theirs = pptxItems(result);
    c.diffs = computeDiffs({c.source.blocks, c.source.tab, c.ours, c.head, c.theirs});
    return c;
}

// Keeps the order of the differences, so comparing with a list of labels checks their sequence as
// well as their kinds.
QStringList types(const QList<CmpDiff> &diffs)
{
    QStringList out;
    for (const CmpDiff &d : diffs)
        out << cmpLabel(d.type);
    return out;
}

} // namespace

class TestPptxCompare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void differencesOfChangedPresentations_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("withHidden");
        QTest::addColumn<Mutation>("change");
        QTest::addColumn<QStringList>("labels");

        QTest::newRow("unchanged, hidden [TIRA] left out of the comparison")
            << Plain << true << Mutation() << QStringList();
        // Plain has two hidden blocks but only one difference is expected: "escondida" is missing,
        // while the hidden [TIRA] is not reported.
        QTest::newRow("exported without hidden surtitles") << Plain << false << Mutation()
                                                           << QStringList{"Não está no PowerPoint"};
        // Four of the five words of the second line stay, so the two texts still pair up and give
        // one change. Compare the row with a wholly different text, which gives a new item and a
        // missing one.
        QTest::newRow("one word changed") << Plain << true << Mutation([](exchange::ImportResult &r) {
            r.items[0].lines[1] = QStringLiteral("que nul ne peut dompter");
        }) << QStringList{"Alterada"};
        QTest::newRow("surtitle split in two") << Plain << true << Mutation([](exchange::ImportResult &r) {
            // Copying the item keeps the fields that are not overwritten here. The notes are
            // cleared so that only the first half still carries them.
            exchange::ImportItem second = r.items[0];
            second.lines = QStringList{QStringLiteral("que nul ne peut apprivoiser")};
            second.notes.clear();
            r.items[0].lines = QStringList{QStringLiteral("L'amour est un oiseau rebelle")};
            r.items.insert(1, second);
        }) << QStringList{"Alterada", "Nova no PowerPoint"};
        QTest::newRow("notes added") << Plain << true << Mutation([](exchange::ImportResult &r) {
            r.items.last().notes << QStringLiteral("luz mais baixa");
        }) << QStringList{"Notas diferentes"};
        // Three fields are set but two differences come out: "producao" has another value and
        // "local" is not in the script, while the emptied "ano" does not count as a deletion.
        QTest::newRow("header field differs, empty one ignored")
            << Plain << true << Mutation([](exchange::ImportResult &r) {
                   // Going through the optional relies on Plain having a header that came back
                   // from the presentation.
                   r.head->set(QStringLiteral("producao"), QStringLiteral("Teatro Nacional"));
                   r.head->set(QStringLiteral("ano"), QString());
                   r.head->set(QStringLiteral("local"), QStringLiteral("Sala Grande"));
               })
            << QStringList{"Cabeçalho", "Cabeçalho"};
        // The new text has nothing in common with the old one, so they are not paired: the slide
        // is listed as new first, then the surtitle as missing.
        QTest::newRow("surtitle replaced by another") << Plain << true << Mutation([](exchange::ImportResult &r) {
            r.items.last().lines = QStringList{QStringLiteral("Tout autre chose")};
        }) << QStringList{"Nova no PowerPoint", "Não está no PowerPoint"};
        QTest::newRow("slide moved in a scored script") << Scored << true << Mutation([](exchange::ImportResult &r) {
            r.items[2].score = 30;
        }) << QStringList{"Número diferente"};
        // The same kind of move as in the row above, but on a script without recorded numbers, so
        // there is no old number to differ from.
        QTest::newRow("slide moved, no recorded numbers") << Plain << true << Mutation([](exchange::ImportResult &r) {
            r.items[0].score = 30;
        }) << QStringList();
    }
    void differencesOfChangedPresentations()
    {
        QFETCH(QString, stored);
        QFETCH(bool, withHidden);
        QFETCH(Mutation, change);
        QFETCH(QStringList, labels);
        const Compared c = compare(stored, withHidden, change);
        QVERIFY(!c.theirs.isEmpty());
        QCOMPARE(types(c.diffs), labels);
        // The set drops duplicates, so equal sizes mean that no two differences share a key. The
        // header row needs this most, since both of its differences have the same label.
        QSet<QString> keys;
        for (const CmpDiff &d : c.diffs)
            keys.insert(d.key);
        QCOMPARE(keys.size(), c.diffs.size());
    }

    void movedSlideCarriesBothNumbers()
    {
        // The third surtitle goes from 25 to 30, and its text stays the same, so the number is the
        // only difference.
        const Compared c = compare(Scored, true, [](exchange::ImportResult &r) { r.items[2].score = 30; });
        QCOMPARE(c.diffs.size(), 1);
        const CmpDiff &d = c.diffs.first();
        QCOMPARE(d.oldScore, std::optional<int>(25));
        QCOMPARE(d.newScore, std::optional<int>(30));
        QVERIFY(!d.newFocon);
        // The index in the difference must lead back to the surtitle that moved, not just to some
        // item with a number.
        QCOMPARE(c.ours[d.script].lines, QStringList{QStringLiteral("Três de cá")});
        QVERIFY(d.pos > c.source.blocks[c.ours[d.script].block].start);
    }

    void splitKeepsTheFirstPartAsTheChange()
    {
        // Unlike the split in the table above, the second half keeps the notes it was copied with.
        // There must still be two differences.
        const Compared c = compare(Plain, true, [](exchange::ImportResult &r) {
            exchange::ImportItem second = r.items[0];
            second.lines = QStringList{QStringLiteral("que nul ne peut apprivoiser")};
            r.items[0].lines = QStringList{QStringLiteral("L'amour est un oiseau rebelle")};
            r.items.insert(1, second);
        });
        QCOMPARE(c.diffs.size(), 2);
        // The change belongs to the script's first surtitle and is paired with the first half, so
        // the second half is the one left over as new.
        QCOMPARE(c.ours[c.diffs[0].script].block, c.ours[0].block);
        QCOMPARE(c.theirs[c.diffs[0].pptx].lines, QStringList{QStringLiteral("L'amour est un oiseau rebelle")});
        // The new one goes after the changed one.
        QCOMPARE(c.diffs[1].anchor, 0);
        QVERIFY(c.diffs[1].pos > c.diffs[0].pos);
    }

    void headerDifferencesComeFirst()
    {
        // The surtitle is altered before the title, so the order checked below comes from
        // computeDiffs() and not from the order of the edits.
        const Compared c = compare(Plain, true, [](exchange::ImportResult &r) {
            r.items[0].lines[0] = QStringLiteral("L'amour est un oiseau fidèle");
            r.head->set(QStringLiteral("titulo"), QStringLiteral("Carmen (nova)"));
        });
        QCOMPARE(types(c.diffs), (QStringList{"Cabeçalho", "Alterada"}));
        // The field is set by its key "titulo" but shown under its label "Título".
        QCOMPARE(c.diffs[0].label, QStringLiteral("Título"));
        QCOMPARE(c.diffs[0].oldValue, QStringLiteral("Carmen"));
        QCOMPARE(c.diffs[0].newValue, QStringLiteral("Carmen (nova)"));
    }

    void otherProductionIsNoticed_data()
    {
        QTest::addColumn<QString>("tabTitle");
        QTest::addColumn<QString>("tabName");
        QTest::addColumn<QString>("pptxTitle");
        QTest::addColumn<QString>("pptxActs");
        QTest::addColumn<QString>("pptxName");
        QTest::addColumn<QStringList>("reasons");
        // "Cármen" and "Carmen" count as the same title, so an accent alone gives no reason.
        QTest::newRow("same production") << "Carmen" << "Carmen_III.ombrel" << "Cármen" << "" << "Carmen_III.pptx"
                                         << QStringList();
        // The script has no header, so its act III can only come from the file name. The range
        // "I-II" is spelled out as "I,II" in the message.
        QTest::newRow("acts I and II against act III")
            << "" << "Carmen_III.ombrel" << "" << "I-II" << "Carmen_I-II.pptx"
            << QStringList{"os atos não são os mesmos (III e I,II)"};
        QTest::newRow("other title") << "Tosca" << "Tosca.ombrel" << "Carmen" << "" << "Carmen.pptx"
                                     << QStringList{"o título não é o mesmo (\"Tosca\" e \"Carmen\")"};
        // Without titles the names are compared, and neither the capital letter nor the "_v2"
        // makes them differ.
        QTest::newRow("titles from the names") << "" << "Tosca_v2.ombrel" << "" << "" << "tosca.pptx" << QStringList();
    }
    void otherProductionIsNoticed()
    {
        QFETCH(QString, tabTitle);
        QFETCH(QString, tabName);
        QFETCH(QString, pptxTitle);
        QFETCH(QString, pptxActs);
        QFETCH(QString, pptxName);
        QFETCH(QStringList, reasons);
        std::optional<script::HeadFields> ours, theirs;
        // An empty column leaves the header out altogether, which is not the same as a header with
        // an empty title.
        if (!tabTitle.isEmpty()) {
            ours.emplace();
            ours->set(QStringLiteral("titulo"), tabTitle);
        }
        // Acts alone are enough to make a header, and its title is then set to an empty string.
        // The acts row shows that this empty title is not reported as another title.
        if (!pptxTitle.isEmpty() || !pptxActs.isEmpty()) {
            theirs.emplace();
            theirs->set(QStringLiteral("titulo"), pptxTitle);
            theirs->set(QStringLiteral("atos"), pptxActs);
        }
        QCOMPARE(implausibleReasons(ours, tabName, theirs, pptxName), reasons);
    }

    void blockTextOfEachKind()
    {
        // Notes come before the text, and each hidden line gets its own "#! " mark.
        CmpItem hidden;
        hidden.kind = script::Kind::Hidden;
        hidden.lines = QStringList{QStringLiteral("a"), QStringLiteral("b")};
        hidden.notes = QStringList{QStringLiteral("n")};
        QCOMPARE(blockTextOf(hidden), (QStringList{"# n", "#! a", "#! b"}));
        CmpItem tira;
        tira.kind = script::Kind::Tira;
        QCOMPARE(blockTextOf(tira), QStringList{"[TIRA]"});
        QCOMPARE(tira.key(), QStringLiteral("TIRA"));
        CmpItem sub;
        // The item keeps its default kind, which gives the "sub:" prefix. Outer spaces are dropped
        // and inner runs shrink to one, so texts that differ only in spacing get the same key.
        sub.lines = QStringList{QStringLiteral("  dois   espaços ")};
        QCOMPARE(sub.key(), QStringLiteral("sub:dois espaços"));
    }
};

QTEST_MAIN(TestPptxCompare)
#include "tst_pptx_compare.moc"
