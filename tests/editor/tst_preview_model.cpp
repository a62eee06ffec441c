// What the preview, the status bar and the warnings list make of a script:
// the current card, the moves of the preview's keys, copying, progress,
// the counts and F8.
#include "editor/preview/Cards.h"
#include "editor/preview/PanelHead.h"
#include "editor/status/StatusFields.h"
#include "editor/warnings/WarningEntries.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// Lines holding "LONG" are too wide, as the fit check would say.
class WideCheck : public script::BlockCheck {
public:
    // Stands in for a real width measurement, so that a test can choose the lines that are too
    // wide by their text alone.
    void check(script::Block &block) const override
    {
        for (const QString &line : block.text)
            if (line.contains(QLatin1String("LONG"))) {
                // The wording is compared literally in f8() and warningEntryRows(), so it has to
                // change together with them.
                block.warn << QStringLiteral("linha larga demais (2 caracteres a mais)");
                // Stops at the first wide line, so a block gets at most one such warning however
                // many of its lines are wide.
                return;
            }
    }
};

// Numbering runs after parsing because it works on the finished blocks. The expected texts depend
// on it: the first surtitle is number 5, as in "legenda 5" of the status bar.
script::Blocks parsed(const QString &text)
{
    static const WideCheck wide;
    script::Blocks blocks = script::parse(text, &wide);
    script::computeSeq(blocks, false);
    return blocks;
}

// Forty surtitles "Um 1" … "Um 40", one line each, after a header.
QString forty()
{
    QString text = QStringLiteral("#= Título: Tosca\n\n");
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("Um %1\n\n").arg(i);
    return text;
}

// The line must match as a whole, so "Um 2" does not find "Um 20". A text that is not there gives
// -1.
int lineOf(const QString &text, const QString &wanted)
{
    return int(text.split(QLatin1Char('\n')).indexOf(wanted));
}

// The first line of the card marked current, or "none".
QString currentCardLine(const QString &text, int line, bool rev)
{
    const script::Blocks blocks = parsed(text);
    Cards cards;
    cards.update(blocks, CardView{rev});
    // Cards and blocks are counted apart, since headers and, in the final view, hidden surtitles
    // have no card. blockOf() turns the card's index back into the block's, and must not be asked
    // when the card is negative.
    const int card = cards.currentCard(blocks, line);
    return card < 0 ? QStringLiteral("none") : blocks[cards.blockOf(card)].raw.first();
}

// The entries are on even lines: header 0, "Um" 2, the hidden one 4, "Dois" 6, [TIRA] 8 and "Três"
// 10. The final view has four cards and the rev view five.
const QString withHidden = QStringLiteral("#= Título: Tosca\n\nUm\n\n#!Escondida\n\nDois\n\n[TIRA]\n\nTrês\n");

} // namespace

class TestPreviewModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void currentCard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("rev");
        QTest::addColumn<QString>("card");
        const QString f = forty();
        QTest::newRow("blank line after surtitle 20 belongs to it") << f << lineOf(f, QStringLiteral("Um 20")) + 1 << false
                                                                   << "Um 20";
        QTest::newRow("in the header, no card") << f << 0 << false << "none";
        QTest::newRow("blank line after the header, no card") << f << 1 << false << "none";
        // The hidden surtitle has no card in this view, so the search goes on upwards to "Um"
        // rather than down to "Dois".
        QTest::newRow("hidden surtitle in the final view: the card above")
            << withHidden << lineOf(withHidden, QStringLiteral("#!Escondida")) << false << "Um";
        QTest::newRow("hidden surtitle in the rev view: its own card")
            << withHidden << lineOf(withHidden, QStringLiteral("#!Escondida")) << true << "#!Escondida";
        QTest::newRow("on a [TIRA]") << withHidden << lineOf(withHidden, QStringLiteral("[TIRA]")) << false << "[TIRA]";
    }
    void currentCard()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(bool, rev);
        QFETCH(QString, card);
        QCOMPARE(currentCardLine(text, line, rev), card);
    }

    void cardsOfTheViews()
    {
        // One block of each kind: header, surtitle with a note, hidden surtitle, loose note and
        // [TIRA]. The final view keeps the surtitle and the [TIRA]; the rev view shows all but the
        // header.
        const script::Blocks blocks = parsed(
            QStringLiteral("#= Título: Tosca\n\nUm\n# nota\n\n#!Escondida\n\n# solta\n\n[TIRA]\n"));
        Cards cards;
        cards.update(blocks, CardView{false});
        QCOMPARE(cards.count(), 2);
        QVERIFY(cards.card(0).notes.isEmpty());
        QCOMPARE(cards.card(1).kind, CardKind::Tira);
        // The same Cards object changes its view with unchanged blocks, so update() must take the
        // view into account and not only the text.
        cards.update(blocks, CardView{true});
        QCOMPARE(cards.count(), 4);
        QCOMPARE(cards.card(0).notes, QStringList{QStringLiteral("nota")});
        QCOMPARE(cards.card(1).kind, CardKind::Hidden);
        QCOMPARE(cards.card(1).lines, QStringList{QStringLiteral("Escondida")});
        QCOMPARE(cards.card(2).kind, CardKind::Note);
        // Only the beginning is checked, so the rest of the message can be reworded freely.
        QVERIFY(cards.card(2).errorText.startsWith(QStringLiteral("✖ nota solta")));
    }

    void numberElement_data()
    {
        QTest::addColumn<bool>("hasFocon");
        QTest::addColumn<bool>("hasScore");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("tip");
        // The modes go through the table as plain integers and are cast back in the test, so the
        // enum needs no column type of its own.
        const int seq = int(script::NumMode::Seq), focon = int(script::NumMode::Focon);
        QTest::newRow("no FOCON numbers: the 5-by-5 number") << false << false << seq << "5" << "" << "";
        QTest::newRow("FOCON in use") << true << false << focon << "7" << "" << "Clique para mudar o número FOCON";
        // With the 5-by-5 number in front, the FOCON number moves to second place. The click still
        // changes FOCON, because hasScore is false; the next row sets it, and the tip then speaks
        // of the 5-by-5 number.
        QTest::newRow("5-by-5 in use on a FOCON tab") << true << false << seq << "5" << "7"
                                                       << "Clique para mudar o número FOCON";
        QTest::newRow("5-by-5 recorded") << true << true << seq << "5" << "7" << "Clique para mudar o número de 5 em 5";
    }
    void numberElement()
    {
        QFETCH(bool, hasFocon);
        QFETCH(bool, hasScore);
        QFETCH(int, mode);
        QFETCH(QString, number);
        QFETCH(QString, second);
        QFETCH(QString, tip);
        script::Blocks blocks = parsed(QStringLiteral("Um\n"));
        // Both numbers are set by hand and differ, so each expected value shows which of the two
        // was taken.
        blocks[0].seq = 5;
        blocks[0].code = 7;
        Cards cards;
        cards.update(blocks, CardView{false, script::NumMode(mode), hasFocon, hasScore});
        QCOMPARE(cards.card(0).number, number);
        QCOMPARE(cards.card(0).secondNumber, second);
        QCOMPARE(cards.card(0).numberTip, tip);
    }

    // Typing in one surtitle replaces its card only; the others keep their
    // laid-out text.
    void updateReplacesOnlyChangedCards()
    {
        QString text = forty();
        Cards cards;
        cards.update(parsed(text), CardView{});
        // The address is kept to prove later that the card object itself survived, and was not
        // just rebuilt with equal contents. Card 30 is "Um 31", well below the edited surtitle.
        const Card *unchanged = &cards.card(30);
        // The edit adds no line, so every surtitle below it stays on the line it had.
        text.replace(QStringLiteral("Um 12\n"), QStringLiteral("Um 12 e mais\n"));
        const Cards::Change change = cards.update(parsed(text), CardView{});
        // The header has no card, so "Um 12" is card 11. A changed card counts as one removed and
        // one added.
        QCOMPARE(change.first, 11);
        QCOMPARE(change.removed, 1);
        QCOMPARE(change.added, 1);
        QCOMPARE(&cards.card(30), unchanged);
        QCOMPARE(cards.card(11).lines, QStringList{QStringLiteral("Um 12 e mais")});
        // Updating again with the same text must report no change at all.
        QVERIFY(cards.update(parsed(text), CardView{}).none());
    }

    // The expected rows follow the shortest surtitle, with at least 2 and at most what fits: one
    // line gives 2, three lines give 3, and four lines in an area for 3 give 3. Blank slides alone
    // also give 2.
    void slideRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fits");
        QTest::addColumn<int>("rows");
        QTest::newRow("one-line surtitles: still two rows") << QStringLiteral("Um\n\nDois\nLinhas\n") << 5 << 2;
        QTest::newRow("shortest has three lines") << QStringLiteral("A\nB\nC\n\nD\nE\nF\nG\n") << 5 << 3;
        QTest::newRow("the area fits fewer") << QStringLiteral("A\nB\nC\nD\n") << 3 << 3;
        QTest::newRow("only blank slides") << QStringLiteral("[TIRA]\n") << 5 << 2;
    }
    void slideRows()
    {
        QFETCH(QString, text);
        QFETCH(int, fits);
        QFETCH(int, rows);
        Cards cards;
        cards.update(parsed(text), CardView{});
        QCOMPARE(cards.slideRows(fits), rows);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("from");     // the cursor's line text
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("rev");
        QTest::addColumn<bool>("skipHidden");
        QTest::addColumn<QString>("to");
        // The header is no entry, so moving in either direction from it lands on the first
        // surtitle.
        QTest::newRow("Down from the header: first surtitle") << "#= Título: Tosca" << 1 << false << false << "Um";
        QTest::newRow("Up from the header: first surtitle") << "#= Título: Tosca" << -1 << false << false << "Um";
        QTest::newRow("Down in the rev view stops on hidden") << "Um" << 1 << true << false << "#!Escondida";
        QTest::newRow("Down in the final view skips hidden") << "Um" << 1 << false << false << "Dois";
        // skipHidden overrules the view: rev would stop on the hidden surtitle, but the step goes
        // on to "Dois".
        QTest::newRow("Enter skips hidden even in the rev view") << "Um" << 1 << true << true << "Dois";
        QTest::newRow("Shift+Enter from hidden: the surtitle above") << "#!Escondida" << -1 << true << true << "Um";
        QTest::newRow("Down on the last clamps") << "Três" << 1 << false << false << "Três";
        // Only three entries follow "Um" in the final view, so a step of 8 ends on the last one
        // instead of failing.
        QTest::newRow("page forward clamps") << "Um" << 8 << false << false << "Três";
        QTest::newRow("a [TIRA] is an entry") << "Dois" << 1 << false << false << "[TIRA]";
    }
    void keys()
    {
        QFETCH(QString, from);
        QFETCH(int, step);
        QFETCH(bool, rev);
        QFETCH(bool, skipHidden);
        QFETCH(QString, to);
        const script::Blocks blocks = parsed(withHidden);
        const int current = script::blockAtOrAbove(lineOf(withHidden, from), blocks);
        const int reached = stepBlock(blocks, current, step, rev, skipHidden);
        // The index has to be valid before it is used, since "nothing reached" is a negative
        // number.
        QVERIFY(reached >= 0);
        QCOMPARE(blocks[reached].raw.first(), to);
    }

    // The second argument chooses the end: false for the first entry, true for the last. Notes
    // alone give no entry to go to, hence -1.
    void ends()
    {
        const script::Blocks blocks = parsed(withHidden);
        QCOMPARE(blocks[endBlock(blocks, false, false)].raw.first(), QStringLiteral("Um"));
        QCOMPARE(blocks[endBlock(blocks, true, false)].raw.first(), QStringLiteral("Três"));
        QCOMPARE(endBlock(parsed(QStringLiteral("# só notas\n")), true, false), -1);
    }

    void copyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied");
        // The mark is removed both with and without a space after it.
        QTest::newRow("hidden: its lines without #!") << "#!Uma\n#! Duas\n" << "Uma\nDuas";
        QTest::newRow("surtitle: markup kept, notes left out") << "Com *ênfase*\nE **mais**\n# nota\n"
                                                              << "Com *ênfase*\nE **mais**";
        // The slide is copied in its standard spelling, whatever the case and spaces in the
        // script.
        QTest::newRow("blank slide") << " [tira] \n" << "[TIRA]";
    }
    void copyText()
    {
        QFETCH(QString, text);
        QFETCH(QString, copied);
        // A missing text becomes "nothing", so a failure shows a readable value instead of reading
        // an empty optional.
        QCOMPARE(surtitleCopyText(parsed(text).first()).value_or(QStringLiteral("nothing")), copied);
    }
    // Notes alone give no text at all, which a caller can tell apart from an empty one.
    void copyNothingFromNotes() { QVERIFY(!surtitleCopyText(parsed(QStringLiteral("# nota\n")).first())); }

    void progress_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("text");
        // The header comes before every slide, so none has been reached yet and the count starts
        // at 0.
        QTest::newRow("above the first") << "#= Título: Tosca" << "0 / 40 · 0%";
        // 39 of 40 is 97.5 percent, written with a decimal comma. Whole values such as 0% and 100%
        // are written without a decimal.
        QTest::newRow("on the 39th") << "Um 39" << "39 / 40 · 97,5%";
        QTest::newRow("on the last") << "Um 40" << "40 / 40 · 100%";
        QTest::newRow("on the first: one tenth rounds down") << "Um 1" << "1 / 40 · 2,5%";
    }
    void progress()
    {
        QFETCH(QString, at);
        QFETCH(QString, text);
        const QString f = forty();
        QCOMPARE(progressAt(parsed(f), lineOf(f, at)).text, text);
    }
    void progressTinyShare()
    {
        // 1 of 2000 is 0.05 percent, which is shown as 0,1% so that the first slide does not read
        // as no progress.
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("L\n\n");
        const Progress p = progressAt(parsed(text), 0);
        QCOMPARE(p.percent, QStringLiteral("0,1%"));
        QCOMPARE(p.tip, QStringLiteral("Slide 1 de 2000 da versão final (legendas e TIRAs; escondidas e notas não contam). "
                                       "Faltam 1999."));
        // Without any slide the total is 0, so there is nothing to divide by.
        QCOMPARE(progressAt(parsed(QStringLiteral("# nada\n")), 0).total, 0);
    }

    void statusTexts()
    {
        const script::Blocks blocks = parsed(QStringLiteral("Um\n# nota\n\n[TIRA]\n\n#!Esc\n\nDois\n"));
        // The note under "Um" counts as one surtitle with notes, and the hidden one is left out of
        // the two surtitles.
        QCOMPARE(countsText(blocks), QStringLiteral("2 legendas · 1 TIRA · 1 escondidas · 1 com notas"));
        script::FileState file;
        // Lines and columns are passed from 0 and shown from 1, so (0, 1) reads as "linha 1, col
        // 2".
        QCOMPARE(positionText(blocks, file, 0, 1), QStringLiteral("linha 1, col 2 · legenda 5"));
        QCOMPARE(positionText(blocks, file, 2, 0), QStringLiteral("linha 3, col 1"));
    }

    void warnCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("errors");
        QTest::newRow("nothing wrong: hidden") << "Um\n\nDois\n" << "" << 0;
        QTest::newRow("one warning") << "Um LONG\n\nDois\n" << "⚠ 1 aviso (F8)" << 0;
        // The unclosed asterisk and the loose note are the errors, and the two LONG lines are the
        // warnings.
        QTest::newRow("errors and warnings") << "Um *aberto\n\nDois LONG\n\n# solta\n\nTrês LONG\n"
                                             << "✖ 2 erros · ⚠ 2 avisos (F8)" << 2;
        // Blocks are counted, not messages: a block with both problems adds one to the errors and
        // nothing to the warnings.
        QTest::newRow("error and warning in one block count as an error") << "Um *aberto LONG\n" << "✖ 1 erro (F8)" << 1;
    }
    void warnCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, errors);
        const WarnCount c = warnCount(parsed(text));
        QCOMPARE(c.text, shown);
        QCOMPARE(c.errors, errors);
    }

    void f8_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("reached");
        // Lines: 0 "A LONG", 2 "B", 4 "C LONG", 6 "D"
        QTest::newRow("next from the first warned block") << 0 << true << "C LONG";
        QTest::newRow("next wraps to the first") << 5 << true << "A LONG";
        QTest::newRow("previous from the second") << 4 << false << "A LONG";
        // "A LONG" is the first warned block, so going back from it wraps round to the last one,
        // not to itself.
        QTest::newRow("previous wraps to the last") << 0 << false << "C LONG";
        QTest::newRow("previous from below all") << 6 << false << "C LONG";
    }
    void f8()
    {
        QFETCH(int, line);
        QFETCH(bool, forward);
        QFETCH(QString, reached);
        const script::Blocks blocks = parsed(QStringLiteral("A LONG\n\nB\n\nC LONG\n\nD\n"));
        const int at = nextWarning(blocks, line, forward);
        QVERIFY(at >= 0);
        QCOMPARE(blocks[at].raw.first(), reached);
        QCOMPARE(warningStatus(blocks[at]), QStringLiteral("Aviso: linha larga demais (2 caracteres a mais)"));
    }
    // With no warning anywhere the wrapping search has to end, and says so with -1.
    void f8WithoutWarnings() { QCOMPARE(nextWarning(parsed(QStringLiteral("A\n\nB\n")), 0, true), -1); }

    void warningEntryRows()
    {
        // The first block has an error, a warning and four lines; "Bom" has neither and must not
        // be listed; the loose note has an error only.
        const script::Blocks blocks =
            parsed(QStringLiteral("Um *aberto LONG\nDois\nTrês\nQuatro\n\nBom\n\n# solta\n"));
        const QList<WarningEntry> entries = warningEntries(blocks, script::NumMode::Seq);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].number, QStringLiteral("5"));
        QVERIFY(entries[0].errors.startsWith(QStringLiteral("✖ negrito ou itálico sem fecho")));
        QCOMPARE(entries[0].warnings, QStringLiteral("⚠ linha larga demais (2 caracteres a mais)"));
        // Only three of the block's four lines are listed.
        QCOMPARE(entries[0].rows.size(), 3);
        // A loose note has no surtitle number, so a dash takes its place.
        QCOMPARE(entries[1].number, QStringLiteral("–"));
        QCOMPARE(entries[1].rows, QStringList{QStringLiteral("# solta")});
        QCOMPARE(warningSummary(1, QStringLiteral("Sala")),
                 QStringLiteral("1 legenda com avisos · medidas na projeção do perfil \"Sala\""));
    }

    void head_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("no header") << "Um\n" << "Preview";
        // Fields without a value are treated like no header at all, so no lone separators appear.
        QTest::newRow("empty header") << "#= Título: \n#= Ano: \n\nUm\n" << "Preview";
        // "Produção" is written above the title, yet the title comes first and in bold. The text
        // is rich text, so the "&" in a value has to be escaped while the <b> tags are not.
        QTest::newRow("title first, then the others in line order")
            << "#= Produção: TNSC\n#= Título: Tosca & Cia\n#= Ano: 2026\n\nUm\n" << "<b>Tosca &amp; Cia</b> · TNSC · 2026";
    }
    void head()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(panelHead(parsed(text)).title, title);
    }
};

// Runs without a GUI application, so tests added here cannot use widgets or fonts.
QTEST_GUILESS_MAIN(TestPreviewModel)
#include "tst_preview_model.moc"
