/*
 * Checks how translations of surtitles are read and merged into a script. Rows of a number and its
 * lines come from CSV text or from another script; planTranslationImport() matches them with the
 * script's blocks and returns edits and a review of what was added, replaced, missing or extra.
 * The edits hold positions in the prepared script, so they are applied to that same text before
 * the result is compared.
 */
#include "editor/translations/TranslationImport.h"
#include "exchange/text/ExportSource.h"
#include "exchange/translation/TranslationRows.h"
#include "script/Numbering.h"

#include <QTest>

using namespace ombrel;
using exchange::TranslationRow;

Q_DECLARE_METATYPE(QList<exchange::TranslationRow>)

namespace {

// Name, line break and flag are fixed, so results differ by the stored text alone. In the script
// this gives back the "#@10" lines are gone, as the texts expected in plan() show.
exchange::ExportSource source(const QString &stored)
{
    return exchange::exportSource(stored, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
}

QString numbers(const QList<int> &list)
{
    QStringList out;
    for (int n : list)
        out.append(QString::number(n));
    return out.join(u' ');
}

// Three surtitles with FOCON numbers 10, 20, 30.
const QString kCarmen = QStringLiteral(
    "#= Título: Carmen\n#= Línguas: pt, fr\n\n"
    "#@10\nOnde vais,\nCarmen?\n#[fr] Où vas-tu ?\n\n"
    "#@20\nNão sei.\n# pausa\n\n"
    "#@30\nAdeus.\n#[en] Bye.\n");

} // namespace

class TestTranslationImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csv_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QList<TranslationRow>>("rows");
        QTest::addColumn<QStringList>("unreadable");
        // The heading is neither a row nor reported as unreadable, although its first cell is no
        // number.
        QTest::newRow("semicolons, a heading")
            << "número;texto\n10;Where are you going?\n20;I don't know.\n"
            << QList<TranslationRow>{{10, {"Where are you going?"}}, {20, {"I don't know."}}} << QStringList{};
        QTest::newRow("commas, CR LF, byte-order mark")
            << "\uFEFF10,One\r\n20,Two\r\n" << QList<TranslationRow>{{10, {"One"}}, {20, {"Two"}}} << QStringList{};
        QTest::newRow("tabs")
            << "10\tOne, two\n" << QList<TranslationRow>{{10, {"One, two"}}} << QStringList{};
        // A quoted line break does not end the record: it splits the text into two lines of the
        // same row.
        QTest::newRow("quoted: separators, doubled quotes and line breaks")
            << "10;\"Where, oh where;\nare you \"\"going\"\"?\"\n20;Two\n"
            << QList<TranslationRow>{{10, {"Where, oh where;", "are you \"going\"?"}}, {20, {"Two"}}} << QStringList{};
        // 10 has no text and is dropped without a report, and so is the blank line; "vinte;Three"
        // comes back as the whole line.
        QTest::newRow("an empty text is no row; a bad number is said")
            << "10;\n20;Two\nvinte;Three\n\n"
            << QList<TranslationRow>{{20, {"Two"}}} << QStringList{"vinte;Three"};
    }
    void csv()
    {
        QFETCH(QString, csv);
        QFETCH(QList<TranslationRow>, rows);
        QFETCH(QStringList, unreadable);
        const auto read = exchange::rowsOfCsv(csv);
        QVERIFY2(read, qPrintable(read ? QString() : read.error()));
        QCOMPARE(read.value().rows, rows);
        QCOMPARE(read.value().unreadable, unreadable);
    }

    void csvWithoutRowsFails()
    {
        QVERIFY(!exchange::rowsOfCsv(QStringLiteral("número;texto\n")));
        QVERIFY(!exchange::rowsOfCsv(QString()));
    }

    void rowsOfAScript()
    {
        // Written in English: its own text is the translation.
        const auto english = exchange::rowsOfScript(source(QStringLiteral("#@10\nWhere?\n\n#@20\n[TIRA]\n\n#@40\nExtra.\n")),
                                                    script::NumMode::Focon, QStringLiteral("en"));
        // Surtitle 20 is just [TIRA] and gives no row; 40 keeps its own number.
        QCOMPARE(english.rows, (QList<TranslationRow>{{10, {"Where?"}}, {40, {"Extra."}}}));
        // A bilingual script gives its lines of the language asked.
        const auto french = exchange::rowsOfScript(source(kCarmen), script::NumMode::Focon, QStringLiteral("fr"));
        QCOMPARE(french.rows, (QList<TranslationRow>{{10, {"Où vas-tu ?"}}}));
        const auto own = exchange::rowsOfScript(source(kCarmen), script::NumMode::Focon, QStringLiteral("pt"));
        // Asked for "pt", the script gives its own text, which all three surtitles have; its #[fr]
        // and #[en] lines add no rows.
        QCOMPARE(own.rows.size(), 3);
    }

    void plan()
    {
        const exchange::ExportSource ours = source(kCarmen);
        // One surtitle missing (20), one extra (40), one repeated (10).
        const QList<TranslationRow> rows{{10, {"Where are you going,", "Carmen?"}}, {30, {"Bye."}}, {40, {"Extra."}},
                                         {10, {"Again"}}};
        const editor::TranslationImport en =
            editor::planTranslationImport(ours.script, ours.blocks, script::NumMode::Focon, QStringLiteral("en"), rows);
        QCOMPARE(numbers(en.review.added), QStringLiteral("10"));
        QCOMPARE(numbers(en.review.unchanged), QStringLiteral("30"));
        QCOMPARE(numbers(en.review.missing), QStringLiteral("20"));
        // The first row for a number wins: the second 10 counts as extra. The list is sorted,
        // since 40 comes before that 10 in the rows.
        QCOMPARE(numbers(en.review.extra), QStringLiteral("10 40"));
        // "en" is added to the header's languages, and the new lines go below the #[fr] line
        // already there.
        QCOMPARE(editor::applied(ours.script, en.edits),
                 QStringLiteral("#= Título: Carmen\n#= Línguas: pt, fr, en\n\n"
                                "Onde vais,\nCarmen?\n#[fr] Où vas-tu ?\n#[en] Where are you going,\n#[en] Carmen?\n\n"
                                "Não sei.\n# pausa\n\n"
                                "Adeus.\n#[en] Bye.\n"));
        const QString review = editor::reviewText(en.review, QStringLiteral("en"));
        QVERIFY2(review.contains(QStringLiteral("Sem tradução no ficheiro (1): 20.")), qPrintable(review));
        QVERIFY2(review.contains(QStringLiteral("sem legenda neste guião (2): 10, 40.")), qPrintable(review));

        // Lines of the language already there are replaced in place; the
        // first line, which carries the number, is never touched.
        const editor::TranslationImport fr = editor::planTranslationImport(
            ours.script, ours.blocks, script::NumMode::Focon, QStringLiteral("fr"),
            {{10, {"Où vas-tu,", "Carmen ?"}}, {20, {"Je ne sais pas."}}});
        QCOMPARE(numbers(fr.review.replaced), QStringLiteral("10"));
        QCOMPARE(numbers(fr.review.added), QStringLiteral("20"));
        // "fr" is already in the header, which stays as it was; the added line goes straight under
        // the text, above "# pausa".
        QCOMPARE(editor::applied(ours.script, fr.edits),
                 QStringLiteral("#= Título: Carmen\n#= Línguas: pt, fr\n\n"
                                "Onde vais,\nCarmen?\n#[fr] Où vas-tu,\n#[fr] Carmen ?\n\n"
                                "Não sei.\n#[fr] Je ne sais pas.\n# pausa\n\n"
                                "Adeus.\n#[en] Bye.\n"));
        // "Onde" starts at some i and its letters end at i + 3, so the earliest edit allowed
        // starts at i + 4; this rules out the header too.
        for (const editor::Replacement &r : fr.edits)
            QVERIFY(r.from > ours.script.indexOf(QStringLiteral("Onde")) + 3);
    }

    void nothingToChangeLeavesTheHeader()
    {
        const exchange::ExportSource ours = source(kCarmen);
        // 30 already has this text and 99 matches no surtitle, so not even "en" is added to the
        // languages, though the script has an #[en] line.
        const auto plan = editor::planTranslationImport(ours.script, ours.blocks, script::NumMode::Focon,
                                                        QStringLiteral("en"), {{30, {"Bye."}}, {99, {"x"}}});
        QCOMPARE(plan.review.changes(), 0);
        QVERIFY(plan.edits.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestTranslationImport)
#include "tst_translation_import.moc"
