// The console as the operator drives it: the steps of a script, the cue and
// the step on air, blackout, jumps to a number, the two modes, marks.
#include "presentation/console/ConsoleModel.h"
#include "presentation/console/Steps.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

// Surtitles "L1" … "Ln", one per block.
QString surtitles(int n)
{
    QString text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("L%1\n\n").arg(i);
    return text;
}

// The focon flag gives the blocks repeated codes. The counter n runs over the numbered blocks
// only, so six of them get 1, 2, 2, 3, 3, 4: n = 3, for one, gives 3 / 2 + 1 = 2. Codes and
// sequence numbers must both be in the blocks before buildSteps() turns them into steps.
ConsoleModel console(const QString &text, ConsoleMode mode = ConsoleMode::Focon,
                     ConsoleModel::Numbers nums = ConsoleModel::Numbers::Seq, bool focon = false)
{
    script::Blocks blocks = script::parse(text);
    script::FileState file;
    file.hasFocon = focon;
    if (focon)
        for (qsizetype i = 0, n = 1; i < blocks.size(); ++i)
            if (blocks[i].numbered())
                blocks[i].code = int(n++ / 2 + 1);   // 1, 2, 2, 3, 3, …: repeated numbers
    script::computeSeq(blocks, false);
    return ConsoleModel(buildSteps(blocks, file), 0, mode, nums);
}

// live() keeps its index through a blackout, so this names the step shown last, visible or not;
// "none" means that nothing has been shown yet.
QString onAir(const ConsoleModel &m)
{
    return m.live() < 0 ? QStringLiteral("none") : m.step(m.live()).lines.join(QLatin1Char('/'));
}

} // namespace

class TestConsoleModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensInBlackout()
    {
        ConsoleModel m = console(surtitles(12));
        QCOMPARE(m.count(), 12);
        QVERIFY(m.black());
        QCOMPARE(m.cue(), 0);
        QCOMPARE(m.liveLabel(), QStringLiteral("Blackout"));
        QCOMPARE(m.liveValue(), QStringLiteral("—"));
        QCOMPARE(m.progress().text, QStringLiteral("0% · 0 de 12 · faltam 12"));
        QCOMPARE(m.cueValue(), QStringLiteral("5"));
    }

    // The third showCue() puts the cue past the last step, where cueValue() reads "fim". A fourth
    // returns false and leaves L3 on air and the progress as it was.
    void enterToTheEnd()
    {
        ConsoleModel m = console(surtitles(3));
        for (int i = 0; i < 3; ++i)
            QVERIFY(m.showCue());
        QCOMPARE(m.cueValue(), QStringLiteral("fim"));
        QVERIFY(!m.showCue());
        QCOMPARE(onAir(m), QStringLiteral("L3"));
        QCOMPARE(m.progress().text, QStringLiteral("100% · 3 de 3 · faltam 0"));
    }

    // Shares carry a decimal comma and one decimal, but 0% and 100% have none. 999 of 1000 has to
    // stay at 99,9%, since 100% would tell the operator that the script is over. A total of zero
    // gives 0% and must not be divided by.
    void progressShare_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("share");
        QTest::newRow("first of 1000") << 1 << 1000 << "0,1%";
        QTest::newRow("999th of 1000") << 999 << 1000 << "99,9%";
        QTest::newRow("last") << 1000 << 1000 << "100%";
        QTest::newRow("nothing yet") << 0 << 1000 << "0%";
        QTest::newRow("no steps") << 0 << 0 << "0%";
        QTest::newRow("one of 3") << 1 << 3 << "33,3%";
    }
    void progressShare()
    {
        QFETCH(int, n);
        QFETCH(int, total);
        QFETCH(QString, share);
        QCOMPARE(shareText(n, total), share);
    }

    // A blackout puts the cue back after the step on air, wherever it was moved.
    void blackoutResetsTheCue()
    {
        ConsoleModel m = console(surtitles(6));
        m.showCue();
        m.showCue();
        m.moveCue(3);
        // Two steps shown leave live() at 1, so the cue returns to 2 whatever moveCue() did. The
        // second call returns false because the screen is already black.
        QVERIFY(m.blackout());
        QVERIFY(!m.blackout());
        QCOMPARE(m.cue(), 2);
        QCOMPARE(m.liveLabel(), QStringLiteral("Blackout · último"));
        QCOMPARE(m.liveValue(), QStringLiteral("10"));
        QVERIFY(!m.liveText());
        // A mark in the blackout goes to the step shown last.
        const auto change = m.toggleMark(QLatin1Char('t'), 1000);
        QVERIFY(change.on);
        QCOMPARE(change.number, QStringLiteral("10"));
        QCOMPARE(change.message, QStringLiteral("Marcada: falta TIRA (nº 10) · T outra vez tira a marca"));
        QVERIFY(m.showCue());
        QCOMPARE(onAir(m), QStringLiteral("L3"));
    }

    // In FOCON mode the [TIRA] is no step of its own but a flag on the surtitle before it, hence
    // two steps; in ppt mode the same text gives seven.
    void tiraInTheTwoModes()
    {
        const QString text = QStringLiteral("Um\n\n[TIRA]\n\nDois\n");
        ConsoleModel focon = console(text);
        QCOMPARE(focon.count(), 2);
        QVERIFY(focon.step(0).tiraAfter);
        focon.showCue();
        focon.showCue();
        QCOMPARE(onAir(focon), QStringLiteral("Dois"));

        // "ppt": the frame slides and the TIRA are steps.
        ConsoleModel ppt = console(text, ConsoleMode::Ppt);
        QStringList shown;
        for (int i = 0; i < ppt.count(); ++i)
            shown << (ppt.step(i).tira ? QStringLiteral("TIRA") : ppt.step(i).lines.join(QLatin1Char('/')));
        QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("TIRA . TIRA Um TIRA Dois TIRA"));
        // A TIRA on air, then to "focon": blackout, the cue after the TIRA.
        while (!(ppt.live() >= 0 && ppt.step(ppt.live()).tira && ppt.live() > 3))
            ppt.showCue();
        // The loop stopped at step 4, the TIRA between Um and Dois; its bound of 3 passes over
        // those at 0 and 2, which open the show. FOCON has no such step, so the model falls back
        // to Um, the surtitle before it, in blackout.
        QCOMPARE(ppt.switchMode(), QStringLiteral("Modo FOCON: só as legendas (o blackout faz de TIRA)"));
        QVERIFY(ppt.black());
        QCOMPARE(onAir(ppt), QStringLiteral("Um"));
        QCOMPARE(ppt.step(ppt.cue()).lines, QStringList{QStringLiteral("Dois")});
    }

    // The six surtitles are numbered 5 to 30, so 15 is L3. Typing stops at five digits, leading
    // zeros included: 000159 keeps 00015, which reads as 15. A number that isn't there leaves the
    // cue on L1.
    void jumps_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cue");
        QTest::newRow("leading zeros") << "0015" << "Próxima legenda: nº 15. Enter mostra-a" << "L3";
        QTest::newRow("a sixth digit is ignored") << "000159" << "Próxima legenda: nº 15. Enter mostra-a" << "L3";
        QTest::newRow("no such number") << "7" << "Não há a legenda nº 7 (numeração de 5 em 5)" << "L1";
    }
    void jumps()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, cue);
        ConsoleModel m = console(surtitles(6));
        for (QChar c : typed)
            m.typeDigit(c.digitValue());
        QCOMPARE(m.cueLabel(), QStringLiteral("Saltar para · Enter"));
        QCOMPARE(m.enterJump(), message);
        QCOMPARE(m.step(m.cue()).lines.join(QLatin1Char('/')), cue);
        QVERIFY(m.live() < 0);   // nothing went on air
    }

    // With L2 on air and the cue on L3, number 2 leads to L3 and not back to L2; the message
    // counts both. The first jump uses up its digits, so the 9 typed later stands alone and isn't
    // read as 29.
    void jumpToARepeatedFoconNumber()
    {
        // FOCON numbers 1, 2, 2, 3, 3, 4.
        ConsoleModel m = console(surtitles(6), ConsoleMode::Focon, ConsoleModel::Numbers::Focon, true);
        m.showCue();
        m.showCue();   // L2 (nº 2) on air
        m.typeDigit(2);
        QCOMPARE(m.enterJump(), QStringLiteral("Próxima legenda: nº 2. Enter mostra-a (há 2 com este número)"));
        QCOMPARE(m.step(m.cue()).lines.first(), QStringLiteral("L3"));
        m.typeDigit(9);
        QCOMPARE(m.enterJump(), QStringLiteral("Não há a legenda nº 9 (numeração FOCON)"));
    }

    // Another computer's console taken up as it stands, in its mode, by
    // steps of the full list; a position past this script's steps is held
    // at its last one instead of failing.
    void restoresAnotherConsole()
    {
        const QString text = QStringLiteral("Um\n\n[TIRA]\n\nDois\n\nTrês\n");
        ConsoleModel main = console(text, ConsoleMode::Ppt);
        for (int i = 0; i < 4; ++i)
            main.showCue();
        main.typeDigit(1);
        // steps() turns an index of the current mode into one of the full list, which is what
        // Position carries, so it holds in either mode. live() is 3 and cue() 4 here; before the
        // first step live() is -1 and can't serve as an index.
        ConsoleModel::Position p{main.mode(), main.steps()[main.live()], main.steps()[main.cue()], main.black(),
                                 main.jump(), main.shown(), main.blacks()};
        ConsoleModel here = console(text);
        here.restore(p);
        QCOMPARE(here.mode(), ConsoleMode::Ppt);
        QCOMPARE(here.live(), main.live());
        QCOMPARE(here.cue(), main.cue());
        QCOMPARE(here.black(), main.black());
        QCOMPARE(here.jump(), QStringLiteral("1"));
        QCOMPARE(here.shown(), 4);
        QCOMPARE(here.lastNum(), main.lastNum());

        // 999 is past the end for both: the step on air is held at Três, while the cue goes to
        // count(), one past it, as at the end of a show.
        here.restore({ConsoleMode::Focon, 999, 999, false, {}, 9, 0});
        QCOMPARE(onAir(here), QStringLiteral("Três"));
        QCOMPARE(here.cue(), here.count());
        here.restore({ConsoleMode::Focon, -1, 0, false, {}, 0, 0});
        QCOMPARE(here.live(), -1);
        QVERIFY(here.black());   // nothing shown yet is blackout, whatever was said
    }

    // The two refusals differ: nothing shown yet, and a frame slide on air. The loop runs to step
    // 3 because that is L1, the first surtitle, number 5. The letter's case doesn't matter: D
    // takes off what d set.
    void marksNeedAStepOnAir()
    {
        ConsoleModel m = console(surtitles(2), ConsoleMode::Ppt);
        QCOMPARE(m.toggleMark(QLatin1Char('a'), 1).message,
                 QStringLiteral("Ainda não houve nenhuma legenda no ar: não há nada para marcar"));
        m.showCue();   // the opening frame [TIRA]
        QCOMPARE(m.toggleMark(QLatin1Char('a'), 1).message,
                 QStringLiteral("Este slide é da moldura do PowerPoint (não é uma legenda do ficheiro): não se marca"));
        while (m.live() < 3)
            m.showCue();
        QVERIFY(m.toggleMark(QLatin1Char('d'), 5).on);
        const auto off = m.toggleMark(QLatin1Char('D'), 6);
        QVERIFY(!off.on);
        QCOMPARE(off.message, QStringLiteral("Marca tirada: dividir (nº 5)"));
        QCOMPARE(m.markCount(), 0);
    }

    // The blocks go to buildSteps() without being numbered, since the answer depends only on
    // whether a surtitle that can be shown is among them.
    void nothingToPresent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("presentable");
        QTest::newRow("notes and TIRAs only") << "# nota\n\n[TIRA]\n\n[TIRA]\n" << false;
        QTest::newRow("hidden only") << "#! escondida\n" << false;
        QTest::newRow("one surtitle") << "[TIRA]\n\nUm\n" << true;
    }
    void nothingToPresent()
    {
        QFETCH(QString, text);
        QFETCH(bool, presentable);
        QCOMPARE(hasSurtitles(buildSteps(script::parse(text), {})), presentable);
    }
};

QTEST_GUILESS_MAIN(TestConsoleModel)
#include "tst_console_model.moc"
