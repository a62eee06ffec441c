// A presentation in one translation, or with the languages stacked, against
// the script it came from: unchanged it matches, changed it gives the
// difference, and applying it changes only that language.
#include "editor/pptxcompare/PptxApply.h"
#include "editor/pptxcompare/PptxComparison.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxReader.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "script/Parser.h"
#include "script/Slides.h"

#include <QTest>
#include <algorithm>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// Four surtitles, the third with no English line, so the comparisons that take in English also
// meet a surtitle without a translation. The expected texts below come from replacing one phrase
// of this string, so each of those phrases must stand in it once only.
const QString Bilingual = QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en\n\n"
                                         "Onde vais?\n#[en] Where are you going?\n\n"
                                         "Para a praça.\n#[en] To the square.\n\n"
                                         "Sem tradução\n\n"
                                         "Fim\n#[en] End");

// `stored` exported in `languages` (none: the own text), a word of the
// slide holding `from` replaced by `to`, and the text once the difference
// is applied.
struct Outcome {
    QStringList types;
    QString applied;
    QStringList shown; // what the panel shows of each difference's PowerPoint item
};

// The presentation goes round in memory: the bytes built are read straight back, and the word is
// replaced in the imported items rather than in the script, so the script is the unchanged side of
// the comparison.
Outcome compareAndApply(const QStringList &languages, const QString &from, const QString &to)
{
    const exchange::ExportSource source =
        exchange::exportSource(Bilingual, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
    exchange::PptxOptions options;
    options.stamp = QDateTime::currentDateTime();
    options.languages = languages;
    const auto built = exchange::buildPptx(script::pptxItems(source.blocks, true, false),
                                           exchange::coverLinesOf(source.blocks), options);
    // An empty Outcome cannot pass for a match: every row expects a full script in `applied`.
    if (!built)
        return {};
    exchange::ImportResult result = exchange::importResult(exchange::readSlides(built->bytes).value());
    // The unchanged rows give an empty `from`, and the items are then compared just as they were
    // imported.
    if (!from.isEmpty())
        for (exchange::ImportItem &item : result.items) {
            // The word is looked for in the item's own lines and in its translations alike, so a
            // row need not say which of them holds it.
            for (QString &line : item.lines)
                line.replace(from, to);
            for (script::Translation &t : item.translations)
                for (QString &line : t.lines)
                    line.replace(from, to);
        }
    // Worked out from the imported presentation, not taken from `languages`, so a wrong
    // recognition of the languages fails the test too. The script's items are then made for these
    // same languages.
    const CmpLanguages cmp = cmpLanguagesOf(result);
    const QList<CmpItem> ours = scriptItems(source.blocks, cmp);
    const QList<CmpItem> theirs = pptxItems(result);
    const QList<CmpDiff> diffs = computeDiffs({source.blocks, source.tab, ours, result.head, theirs});
    Outcome out;
    for (const CmpDiff &d : diffs) {
        out.types << cmpLabel(d.type);
        // d.pptx is an index into `theirs`, negative when the difference has no item there; the
        // empty string keeps `shown` in step with `types`.
        out.shown << (d.pptx >= 0 ? theirs[d.pptx].text() : QString());
    }
    QString text = source.script;
    QList<Replacement> edits = applyAllEdits({source.script, source.blocks, ours, theirs}, diffs);
    // The positions count in the script before any edit, so the edits are made from the last to
    // the first: a replacement one character shorter would otherwise shift every later position by
    // one.
    std::sort(edits.begin(), edits.end(), [](const Replacement &a, const Replacement &b) { return a.from > b.from; });
    // `to` is the position after the last character replaced, so the length is the plain
    // difference.
    for (const Replacement &r : edits)
        text.replace(r.from, r.to - r.from, r.text);
    out.applied = text;
    return out;
}

} // namespace

class TestPptxCompareLanguages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comparedInItsLanguages_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QStringList>("shown");
        // With no difference found, the applied text must also come back as the script itself,
        // character for character.
        QTest::newRow("own text, unchanged: the translations are no difference")
            << QStringList{} << "" << "" << QStringList{} << Bilingual << QStringList{};
        QTest::newRow("stacked, unchanged") << QStringList{"pt", "en"} << "" << "" << QStringList{} << Bilingual
                                            << QStringList{};
        QTest::newRow("English alone, unchanged") << QStringList{"en"} << "" << "" << QStringList{} << Bilingual
                                                  << QStringList{};
        // A single type in the list also says that the other three surtitles matched. The panel
        // shows both languages of the item, though only the English changed.
        QTest::newRow("stacked, an English word changed")
            << QStringList{"pt", "en"} << "square" << "plaza" << QStringList{"Alterada"}
            << QString(Bilingual).replace("To the square.", "To the plaza.")
            << QStringList{"Para a praça. · [en] To the plaza."};
        QTest::newRow("English alone, a word changed: the own text stays")
            << QStringList{"en"} << "square" << "plaza" << QStringList{"Alterada"}
            << QString(Bilingual).replace("To the square.", "To the plaza.") << QStringList{"To the plaza."};
        // The presentation carries no English here, so the expected script keeps "To the square."
        // under the new Portuguese line.
        QTest::newRow("own text changed: its translation stays")
            << QStringList{} << "praça" << "feira" << QStringList{"Alterada"}
            << QString(Bilingual).replace("Para a praça.", "Para a feira.") << QStringList{"Para a feira."};
    }
    void comparedInItsLanguages()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, types);
        QFETCH(QString, applied);
        QFETCH(QStringList, shown);
        const Outcome outcome = compareAndApply(languages, from, to);
        // QCOMPARE leaves the function at the first mismatch, so what the panel shows is reported
        // before the types and the text.
        QCOMPARE(outcome.shown, shown);
        QCOMPARE(outcome.types, types);
        QCOMPARE(outcome.applied, applied);
    }
};

QTEST_GUILESS_MAIN(TestPptxCompareLanguages)
#include "tst_pptx_compare_languages.moc"
