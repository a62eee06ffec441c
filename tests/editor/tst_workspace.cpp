// The workspace driven as a user drives it: key presses, pastes and the
// commands' keys on the real editor widget.
#include "FakeHost.h"
#include "editor/commands/PasteRules.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "script/Numbering.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// Scripts already in the current format: opening them changes nothing.
const QString current = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n");

// Three surtitles whose numbers are stored in "#%" lines, 5 apart so that new ones fit between
// them. The "Partitura: marcada" line makes these numbers fixed: without it they are calculated
// and editNumber() refuses to change them. Neither the header nor the number lines are in the text
// the editor shows, so lines are looked up by their words.
const QString markedScore = QStringLiteral(
    "#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n"
    "#%10\nDez\n\n#%15\nQuinze\n\n#%20\nVinte\n");

// Sets up a workspace on a real view with a fake host, whose lists record prompts, alerts and
// status texts and supply the answers. The members are built in this order because ws takes view
// and host, and the two command objects take ws.
struct Fixture {
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands commands{ws};
    NumberingCommands numbering{ws};

    // The default is an empty script; std::nullopt asks newDoc() for a new script with its
    // starting header.
    explicit Fixture(const std::optional<QString> &text = QString())
    {
        commands.bindKeys();
        // The view reports clicks on any margin, so the margin is checked before the click becomes
        // a question for a number.
        QObject::connect(&view, &EditorView::gutterClick, &numbering, [this](int line, int margin) {
            if (margin == numberMargin)
                numbering.marginClicked(line);
        });
        view.resize(600, 400);
        NewDocOptions o;
        o.text = text;
        ws.newDoc(o);
    }
    Tab &tab() { return *ws.active(); }
    QString text() { return tab().doc->text(); }
    void cursorAt(int line, int column = 0)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(tab().doc->position(line, column));
        view.setTextCursor(c);
    }
    void endOf(int line) { cursorAt(line, int(tab().doc->line(line).size())); }
    // Finds the first line equal to the whole text, or -1. After typing, look for the changed
    // text: "Quinze!" and not "Quinze".
    int lineOf(const QString &text)
    {
        for (int i = 0; i < tab().doc->lineCount(); ++i)
            if (tab().doc->line(i) == text)
                return i;
        return -1;
    }
    // Score numbers by the first line of each numbered block.
    QString numbers()
    {
        // The blocks are read after a refresh, so that they match keys pressed just before.
        // Numbers come out as "Dez=10 Quinze=15"; blocks without a number are left out.
        ws.refresh(true);
        QStringList out;
        for (const script::Block &b : tab().blocks)
            if (b.numbered())
                out << b.raw.first() + QLatin1Char('=') + script::displayNumber(b, script::NumMode::Seq);
        return out.join(QLatin1Char(' '));
    }
    QString marker(int line)
    {
        const LineData *d = LineData::peek(tab().doc->block(line));
        return d ? d->markers[numberMargin].text : QString();
    }
    // Queue the answer before the action that asks, because the prompt is answered inside that
    // call.
    void answer(const QString &a) { host.promptAnswers.push_back(a); }
};

// Runs pending events in several rounds, since handling one can queue another. It does not wait
// for timers that are not yet due; tests that need real time call qWait().
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row with a new Fixture.
class WorkspaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newScriptStartsOnHeaderNotDirty();
    void deadKeyAccentBecomesOneLetter();
    void pastedDecomposedAccentsAreComposed();
    void pasteRewritesQuotesTabsAndEnds();
    void undoingEverythingMakesTheTabClean();
    void changedNumberKeepsTheTabDirty();
    void marginShowsTiraAndDash();
    void marginShowsFoconWhileSeqIsInUse();
    void noHighlightOnBlankLine();
    void splitInMarkedScoreGivesInBetweenNumbers();
    void newBlockWithoutRoomRepeatsTheNumber();
    void joinAndSplitAgainGiveNumbersBack();
    void deleteThenUndoBringsNumberBack();
    void moveAsksAndKeepsNumbersInPlace();
    void editNumberAnswers_data();
    void editNumberAnswers();
    void editNumberOnComputedNumbers();
    void goToNearest_data();
    void goToNearest();
    void commandKeysRunOnce();
    void badInputLosesNothing_data();
    void badInputLosesNothing();
    void reloadKeepsPlaceCursorAndScroll();
    void closingActiveTabActivatesTheOneBefore();
    void boldOnSeveralSelections();
    void undoOfACommandKeepsThePlace_data();
    void undoOfACommandKeepsThePlace();
    void undoLeavesNoBarOfTheBlockThatWent();
    void typingIsUndoneInSteps_data();
    void typingIsUndoneInSteps();
};

void WorkspaceTest::newScriptStartsOnHeaderNotDirty()
{
    Fixture f(std::nullopt);
    QVERIFY(f.text().startsWith(QStringLiteral("#= Título: \n")));
    QVERIFY(!f.tab().isDirty());
    QCOMPARE(f.view.textCursor().position(), int(QStringLiteral("#= Título: ").size()));
    QVERIFY(f.tab().file.autoName);
}

void WorkspaceTest::deadKeyAccentBecomesOneLetter()
{
    Fixture f;
    QInputMethodEvent pre(QStringLiteral("´"), {});
    QApplication::sendEvent(&f.view, &pre);
    QInputMethodEvent commit;
    // The input method commits an e and a separate accent, two characters. They must become one,
    // so that with the u the text and cursor end at 2 and not 3.
    commit.setCommitString(QStringLiteral("e\u0301"));
    QApplication::sendEvent(&f.view, &commit);
    QTest::keyClicks(&f.view, QStringLiteral("u"));
    QTest::qWait(150);
    settle();
    QCOMPARE(f.text(), QStringLiteral("éu"));
    QCOMPARE(f.view.textCursor().position(), 2);
}

void WorkspaceTest::pastedDecomposedAccentsAreComposed()
{
    Fixture f;
    QApplication::clipboard()->setText(QStringLiteral("cafe\u0301 e pa\u0303o"));
    f.view.paste();
    settle();
    QCOMPARE(f.text(), QStringLiteral("café e pão"));
    // Twelve characters were pasted and ten remain; the cursor moves back with the two that were
    // merged.
    QCOMPARE(f.view.textCursor().position(), 10);
}

void WorkspaceTest::pasteRewritesQuotesTabsAndEnds()
{
    Fixture f;
    QApplication::clipboard()->setText(QStringLiteral("«Olá»\tmundo  "));
    f.view.paste();
    settle();
    QCOMPARE(f.text(), QStringLiteral("\"Olá\" mundo"));
}

void WorkspaceTest::undoingEverythingMakesTheTabClean()
{
    Fixture f(current + QStringLiteral("A\n\nB"));
    f.endOf(0);
    QTest::keyClicks(&f.view, QStringLiteral("bc"));
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(&f.view, QStringLiteral("novo"));
    QVERIFY(f.tab().isDirty());
    // The number of undo steps depends on how typing is grouped, so the loop goes on until the tab
    // is clean, with 10 as a limit in case it never is.
    for (int i = 0; i < 10 && f.tab().isDirty(); ++i)
        QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.text(), QStringLiteral("A\n\nB"));
    QVERIFY(!f.tab().isDirty());
}

void WorkspaceTest::changedNumberKeepsTheTabDirty()
{
    Fixture f(markedScore);
    f.endOf(f.lineOf(QStringLiteral("Quinze")));
    QTest::keyClicks(&f.view, QStringLiteral("!"));
    f.answer(QStringLiteral("17"));
    f.numbering.editNumber(f.lineOf(QStringLiteral("Quinze!")));
    settle();
    QCOMPARE(f.host.lastStatus(), QStringLiteral("Número alterado para 17"));
    // The number is not part of the text: undo removes the "!" and 17 stays, so the tab still
    // differs from what was opened.
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.text().contains(QStringLiteral("Quinze!")), false);
    QVERIFY(f.tab().isDirty());
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=17 Vinte=20"));
}

void WorkspaceTest::marginShowsTiraAndDash()
{
    Fixture f(current + QStringLiteral("A\n\n[TIRA]\n\nB"));
    f.ws.refresh(true);
    QCOMPARE(f.marker(0), QStringLiteral("5"));
    // [TIRA] takes the number after the surtitle before it, 5 + 1 = 6, and does not use up a step:
    // B is still 10.
    QCOMPARE(f.marker(2), QStringLiteral("■ 6"));
    QCOMPARE(f.marker(4), QStringLiteral("10"));
    script::Block none;
    none.kind = script::Kind::Sub;
    QCOMPARE(numberMarker(none, f.tab().file).text, QStringLiteral("–"));
    QVERIFY(!f.tab().isDirty());
}

void WorkspaceTest::marginShowsFoconWhileSeqIsInUse()
{
    Fixture f(QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n#@12\nA\n\n#@17\nB\n"));
    f.ws.refresh(true);
    QCOMPARE(f.marker(0), QStringLiteral("12"));
    QCOMPARE(f.marker(2), QStringLiteral("17"));
    f.answer(QStringLiteral("13"));
    f.numbering.marginClicked(0);
    settle();
    // A is first, so the prompt names an upper limit alone: smaller than 17.
    QCOMPARE(f.host.prompts.value(0), QStringLiteral("Número FOCON da legenda «A» (agora 12; menor que 17): [12]"));
    QCOMPARE(f.marker(0), QStringLiteral("13"));
}

void WorkspaceTest::noHighlightOnBlankLine()
{
    Fixture f(QStringLiteral("A\nA2\n\nB"));
    f.cursorAt(1);
    QCOMPARE(f.ws.currentBlockLines(), std::make_pair(0, 1));
    f.cursorAt(2);
    QCOMPARE(f.ws.currentBlockLines(), std::make_pair(-1, -1));
}

void WorkspaceTest::splitInMarkedScoreGivesInBetweenNumbers()
{
    Fixture f(markedScore);
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15 Vinte=20"));
    f.endOf(f.lineOf(QStringLiteral("Quinze")));
    QTest::keyClicks(&f.view, QStringLiteral(" um dois"));
    f.cursorAt(f.lineOf(QStringLiteral("Quinze um dois")), 7);
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    // The new number is halfway, rounded down: between 15 and 20 it is 17, and between 17 and 20
    // it is 18. The numbers after it do not change.
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15 um dois=17 Vinte=20"));
    f.cursorAt(f.lineOf(QStringLiteral("um dois")), 3);
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15 um=17 dois=18 Vinte=20"));
}

void WorkspaceTest::newBlockWithoutRoomRepeatsTheNumber()
{
    Fixture f(QStringLiteral("#% Partitura: marcada 2026-12-15\n\n#%15\nQuinze\n\n#%16\nDezasseis\n"));
    f.endOf(f.lineOf(QStringLiteral("Quinze")));
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(&f.view, QStringLiteral("Novo"));
    // No whole number lies between 15 and 16, so the new block repeats 15 instead of pushing 16
    // on.
    QCOMPARE(f.numbers(), QStringLiteral("Quinze=15 Novo=15 Dezasseis=16"));
}

void WorkspaceTest::joinAndSplitAgainGiveNumbersBack()
{
    Fixture f(markedScore);
    f.cursorAt(f.lineOf(QStringLiteral("Quinze")));
    QTest::keyClick(&f.view, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(f.host.lastStatus(), QStringLiteral("Vadoduzi unidas"));
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15"));
    f.cursorAt(f.lineOf(QStringLiteral("Vinte")));
    QTest::keyClick(&f.view, Qt::Key_Return, Qt::ControlModifier);
    // The join leaves the merged block with 15; splitting where the blocks met gives Vinte 20
    // again.
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15 Vinte=20"));
}

void WorkspaceTest::deleteThenUndoBringsNumberBack()
{
    Fixture f(markedScore);
    f.cursorAt(f.lineOf(QStringLiteral("Quinze")), 2);
    // The cursor is inside the word, yet Ctrl+Backspace removes the whole surtitle, not the
    // letters before it.
    QTest::keyClick(&f.view, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(f.host.lastStatus(), QStringLiteral("Legenda apagada"));
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Vinte=20"));
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15 Vinte=20"));
    QTest::keyClick(&f.view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Vinte=20"));
}

void WorkspaceTest::moveAsksAndKeepsNumbersInPlace()
{
    Fixture f(markedScore);
    f.cursorAt(f.lineOf(QStringLiteral("Dez")), 1);
    // Moving in a marked score asks first, so the yes must be queued before the key is pressed.
    f.host.confirmAnswers.push_back(true);
    QTest::keyClick(&f.view, Qt::Key_Down, Qt::AltModifier);
    settle();
    QCOMPARE(f.host.confirms.size(), 1);
    QVERIFY(f.host.confirms[0].contains(QStringLiteral("\"Quinze\" passa a ser a nº 10 e \"Dez\" a nº 15. Os números de 5 em 5")));
    // Numbers stay with the place and not with the text: Quinze moves up and takes 10, Dez takes
    // 15.
    QCOMPARE(f.numbers(), QStringLiteral("Quinze=10 Dez=15 Vinte=20"));
    QCOMPARE(f.view.textCursor().block().text(), QStringLiteral("Dez"));
    QCOMPARE(f.view.textCursor().positionInBlock(), 1);
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.numbers(), QStringLiteral("Dez=10 Quinze=15 Vinte=20"));
}

void WorkspaceTest::editNumberAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("numbers");
    const QString same = QStringLiteral("Dez=10 Quinze=15 Vinte=20");
    // Both limits are excluded, so 10 and 20 themselves are refused with this message.
    const QString order = QStringLiteral("O número tem de ser maior que 10 e menor que 20, para manter a ordem.");
    QTest::newRow("accepted between its neighbours") << "17" << "" << "Dez=10 Quinze=17 Vinte=20";
    QTest::newRow("equal to the one before") << "10" << order << same;
    QTest::newRow("equal to the one after") << "20" << order << same;
    // "017" and "+17" would convert to 17, yet they are refused: the answer must be plain digits
    // with no leading zero. "-3" gets the same message, not the one about order.
    QTest::newRow("leading zero") << "017" << "Escreva um número inteiro." << same;
    QTest::newRow("plus sign") << "+17" << "Escreva um número inteiro." << same;
    QTest::newRow("decimal") << "17.0" << "Escreva um número inteiro." << same;
    QTest::newRow("negative") << "-3" << "Escreva um número inteiro." << same;
}

void WorkspaceTest::editNumberAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, alert);
    QFETCH(QString, numbers);
    Fixture f(markedScore);
    f.ws.refresh(true);
    f.answer(answer);
    // A click on the number in the margin, as the user does.
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    const QRectF rect = f.view.lineRect(f.tab().doc->block(f.lineOf(QStringLiteral("Quinze"))));
    // The click takes the whole path: margin, gutterClick, the fixture's connection,
    // marginClicked(), prompt.
    QTest::mouseClick(&f.view.margins(), Qt::LeftButton, {}, QPoint(40, int(rect.center().y())));
    settle();
    QCOMPARE(f.host.prompts.size(), 1);
    QCOMPARE(f.host.prompts[0],
             QStringLiteral("Número da legenda «Quinze» (agora 15; maior que 10 e menor que 20): [15]"));
    // value(0) gives an empty string when there was no alert, which is what the accepted row
    // expects.
    QCOMPARE(f.host.alerts.value(0), alert);
    QCOMPARE(f.numbers(), numbers);
}

void WorkspaceTest::editNumberOnComputedNumbers()
{
    Fixture f(QStringLiteral("A\n\nB"));
    f.numbering.editNumber(0);
    QCOMPARE(f.host.lastStatus(),
             QStringLiteral("A numeração de 5 em 5 é calculada: só se muda à mão depois de marcar a partitura"));
    QVERIFY(f.host.prompts.isEmpty());
}

void WorkspaceTest::goToNearest_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::newRow("exact") << "15" << "Quinze" << "Legenda 15";
    // 12 is 2 away from 10 and 3 away from 15.
    QTest::newRow("between goes to the nearer") << "12" << "Dez" << "Legenda 12 não existe: fui para a 10";
    // Taken as 12.5 it would lie exactly between 10 and 15; the part after the point is ignored,
    // so 10 is nearer. Unlike editNumber(), this prompt accepts such answers.
    QTest::newRow("decimal reads its whole part") << "12.5" << "Dez" << "Legenda 12 não existe: fui para a 10";
    QTest::newRow("letters after the digits") << "12abc" << "Dez" << "Legenda 12 não existe: fui para a 10";
    QTest::newRow("above all") << "99" << "Vinte" << "Legenda 99 não existe: fui para a 20";
}

void WorkspaceTest::goToNearest()
{
    QFETCH(QString, answer);
    QFETCH(QString, line);
    QFETCH(QString, status);
    Fixture f(markedScore);
    f.answer(answer);
    f.numbering.goTo();
    settle();
    QCOMPARE(f.host.prompts.value(0), QStringLiteral("Ir para a legenda nº: []"));
    QCOMPARE(f.view.textCursor().block().text(), line);
    QCOMPARE(f.host.lastStatus(), status);
}

void WorkspaceTest::commandKeysRunOnce()
{
    Fixture f(QStringLiteral("A\n\nB"));
    f.cursorAt(0, 1);
    QTest::keyClick(&f.view, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.text(), QStringLiteral("A\n\n[TIRA]\n\nB"));
    QCOMPARE(f.host.statuses.count(QStringLiteral("TIRA inserida")), 1);
}

void WorkspaceTest::badInputLosesNothing_data()
{
    QTest::addColumn<QString>("pasted");
    QString big;
    // Just over 5 million characters, which has to exceed Workspace::maxPasteChars for
    // badInputLosesNothing() to take its refusal path.
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += QStringLiteral("Legenda número %1 com algum texto\n\n").arg(i);
    QTest::newRow("5 MB of surtitles, refused") << big;
    QString garbage;
    // A fixed seed gives the same garbage on each run; the 32-bit product wraps around, which is
    // well defined for unsigned values.
    quint32 seed = 7;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Stays below 0xD000 and so below the surrogates, which start at 0xD800 and would be
        // invalid on their own.
        const char16_t c = char16_t((seed >> 8) % 0xD000);
        // Leaves out characters that would need more rules in the expected text: tabs, no-break
        // spaces and line breaks other than "\n".
        garbage += c == u'\r' || c == u'\t' || c == 0xA0 || c == 0x2029 || c == 0x2028 ? u'x' : QChar(c);
    }
    QTest::newRow("binary garbage") << garbage;
    QTest::newRow("one line of 100 000 characters") << QString(100000, QLatin1Char('a'));
}

void WorkspaceTest::badInputLosesNothing()
{
    QFETCH(QString, pasted);
    Fixture f;
    QApplication::clipboard()->setText(pasted);
    f.view.paste();
    settle();
    f.ws.refresh(true);
    // The size decides, not the row's name. A refused paste leaves the script empty and the
    // clipboard as it was, so the user loses nothing.
    if (pasted.size() > Workspace::maxPasteChars) {
        QCOMPARE(f.text(), QString());
        QVERIFY(f.host.statuses.last().startsWith(QStringLiteral("Texto grande demais para colar: ")));
        QCOMPARE(QApplication::clipboard()->text(), pasted);
        return;
    }
    // Repeats the paste rules in a simple form: five kinds of quotation mark become ", spaces at
    // line ends go, and letters are composed.
    QString expected = pasted;
    expected.replace(QStringLiteral("\u00AB"), QStringLiteral("\"")).replace(QStringLiteral("\u00BB"), QStringLiteral("\""));
    expected.replace(QStringLiteral("\u201C"), QStringLiteral("\"")).replace(QStringLiteral("\u201D"), QStringLiteral("\""));
    expected.replace(QStringLiteral("\u201E"), QStringLiteral("\""));
    QStringList lines = expected.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        // Composing can also replace some single characters, so lines without a combining mark
        // must be left as they are.
        if (hasCombiningMark(l))
            l = l.normalized(QString::NormalizationForm_C);
    }
    // Sizes are compared first, and the texts with QVERIFY, so a failure does not print hundreds
    // of thousands of characters.
    QCOMPARE(f.text().size(), lines.join(QLatin1Char('\n')).size());
    QVERIFY(f.text() == lines.join(QLatin1Char('\n')));
    QTest::keyClicks(&f.view, QStringLiteral("x"));
    QVERIFY(f.text().endsWith(QLatin1Char('x')));
}

void WorkspaceTest::reloadKeepsPlaceCursorAndScroll()
{
    QString long_;
    for (int i = 0; i < 200; ++i)
        long_ += QStringLiteral("Linha %1\n\n").arg(i);
    Fixture f(current + long_);
    NewDocOptions other;
    other.text = current + QStringLiteral("Outro\n");
    // A second tab shows that the reload replaces tab 0 in place: count, index and id must stay.
    f.ws.newDoc(other);
    f.ws.switchTo(0);
    const QString id = f.tab().id;
    f.cursorAt(f.lineOf(QStringLiteral("Linha 150")));
    f.view.verticalScrollBar()->setValue(f.view.verticalScrollBar()->maximum() / 2);
    QTest::keyClicks(&f.view, QStringLiteral("x")); // dirty, then reloaded from disk
    const int scroll = f.view.verticalScrollBar()->value();
    const int cursor = f.view.textCursor().position();

    NewDocOptions disk;
    disk.name = QStringLiteral("A.ombrel");
    disk.text = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n#%10\nNovo\n\n") + long_;
    disk.eol = QStringLiteral("\n");
    f.ws.reloadTab(0, disk);

    QCOMPARE(f.ws.activeIndex(), 0);
    QCOMPARE(f.ws.count(), 2);
    QCOMPARE(f.tab().id, id);
    QVERIFY(!f.tab().isDirty());
    QVERIFY(f.text().startsWith(QStringLiteral("Novo\n")));
    QCOMPARE(f.tab().file.eol, QStringLiteral("\n"));
    // The same offset, not the same words: the new text begins with an extra "Novo" block.
    QCOMPARE(f.view.textCursor().position(), cursor);
    QCOMPARE(f.view.verticalScrollBar()->value(), scroll);
    QCOMPARE(f.numbers().section(QLatin1Char(' '), 0, 0), QStringLiteral("Novo=10"));
    // A new undo history: nothing to take back into the old text.
    f.tab().doc->undo();
    QVERIFY(f.text().startsWith(QStringLiteral("Novo\n")));
}

void WorkspaceTest::closingActiveTabActivatesTheOneBefore()
{
    Fixture f(current + QStringLiteral("Um\n"));
    for (const char *text : {"Dois\n", "Três\n"}) {
        NewDocOptions o;
        o.text = current + QString::fromUtf8(text);
        f.ws.newDoc(o);
    }
    f.ws.switchTo(1);
    f.ws.dropTab(1);
    // With Um, Dois and Três open, closing Dois activates Um at its left. Um then has none before
    // it, so closing it activates Três.
    QCOMPARE(f.text(), QStringLiteral("Um\n"));
    f.ws.dropTab(0);
    QCOMPARE(f.text(), QStringLiteral("Três\n"));
}

void WorkspaceTest::boldOnSeveralSelections()
{
    Fixture f(current + QStringLiteral("Casta diva\n\nche inargenti\n"));
    // Selects length characters from column from of a line: 6 and 4 give "diva", 4 and 9 give
    // "inargenti".
    auto word = [&](int line, int from, int length) {
        QTextCursor c(f.tab().doc->block(line));
        c.setPosition(c.position() + from);
        c.setPosition(c.position() + length, QTextCursor::KeepAnchor);
        return c;
    };
    const int first = f.lineOf(QStringLiteral("Casta diva"));
    const int second = f.lineOf(QStringLiteral("che inargenti"));
    f.view.setSelections({word(first, 6, 4), word(second, 4, 9)});
    f.commands.bold();
    QCOMPARE(f.text(), QStringLiteral("Casta **diva**\n\nche **inargenti**\n"));
    QCOMPARE(f.view.extraSelectionCount(), 1); // both words stay selected
    // The second call removes the asterisks, which works because the first left both words
    // selected.
    f.commands.bold();
    QCOMPARE(f.text(), QStringLiteral("Casta diva\n\nche inargenti\n"));
    f.tab().doc->undo();
    QCOMPARE(f.text(), QStringLiteral("Casta **diva**\n\nche **inargenti**\n"));
}

void WorkspaceTest::undoOfACommandKeepsThePlace_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("line");   // where the cursor stands after undo
    QTest::newRow("TIRA") << QKeyCombination(Qt::ControlModifier, Qt::Key_R) << "Legenda 30";
    QTest::newRow("join") << QKeyCombination(Qt::ControlModifier, Qt::Key_U) << ""; // the blank line that came back
    QTest::newRow("hide") << QKeyCombination(Qt::ControlModifier, Qt::Key_E) << "Legenda 30";
    QTest::newRow("delete") << QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace) << "Legenda 30";
    QTest::newRow("split") << QKeyCombination(Qt::ControlModifier, Qt::Key_Return) << "Legenda 30";
    QTest::newRow("note") << QKeyCombination(Qt::ControlModifier, Qt::Key_K) << "Legenda 30";
    QTest::newRow("move down") << QKeyCombination(Qt::AltModifier, Qt::Key_Down) << "Legenda 31";
}

void WorkspaceTest::undoOfACommandKeepsThePlace()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, line);
    QString script;
    // Forty surtitles with blank lines are taller than the view, so the place can really be lost
    // from sight.
    for (int i = 1; i <= 40; ++i)
        script += QStringLiteral("Legenda %1\n\n").arg(i);
    Fixture f(current + script);
    f.view.show();
    f.cursorAt(f.lineOf(QStringLiteral("Legenda 30")), 3);
    f.view.ensureCursorVisible();
    const QString before = f.text();
    QTest::keyClick(&f.view, key.key(), key.keyboardModifiers());
    // Without this check a key that did nothing would pass, as the text would equal before all
    // along.
    QVERIFY(f.text() != before);
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.text(), before);
    settle();
    f.ws.refresh(true);
    QCOMPARE(f.view.textCursor().block().text(), line);
    const QRectF shown = f.view.lineRect(f.view.textCursor().block());
    QVERIFY(shown.top() >= 0 && shown.bottom() <= f.view.viewport()->height());
}

void WorkspaceTest::undoLeavesNoBarOfTheBlockThatWent()
{
    QString script;
    for (int i = 1; i <= 40; ++i)
        script += QStringLiteral("Legenda %1\n\n").arg(i);
    Fixture f(current + script);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    f.cursorAt(f.lineOf(QStringLiteral("Legenda 30")), 3);
    f.view.ensureCursorVisible();
    QTest::keyClick(&f.view, Qt::Key_R, Qt::ControlModifier);
    // Gives the bar time to be painted with the [TIRA] there, so that undo has something on screen
    // to clean up.
    QTest::qWait(100);
    QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(100);
    // What is on the screen, not a fresh drawing: the bar of the current
    // block beside "Legenda 30" only, none left where the [TIRA] stood.
    const QImage screen = f.view.screen()->grabWindow(f.view.winId()).toImage();
    // lineRect() works in the viewport's coordinates, and the viewport starts to the right of the
    // margins, so its offset is added.
    const QPoint origin = f.view.viewport()->mapTo(&f.view, QPoint(0, 0));
    const QColor accent = f.ws.palette().acc;
    auto barAt = [&](const QString &line) {
        const QRectF r = f.view.lineRect(f.tab().doc->block(f.lineOf(line)));
        const QColor c = screen.pixelColor(origin + QPoint(1, int(r.center().y())));
        // The three colour differences must add up to less than 40, so a slightly different shade
        // still counts as the bar.
        return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue()) < 40;
    };
    QVERIFY(barAt(QStringLiteral("Legenda 30")));
    // The [TIRA] was inserted below "Legenda 30", where "Legenda 31" stands again.
    QVERIFY(!barAt(QStringLiteral("Legenda 31")));
}

void WorkspaceTest::typingIsUndoneInSteps_data()
{
    // What is done after the cursor stands at the end of "Linha": text typed
    // key by key, or "⏸" a pause, "⏎" Enter, "←" the Left key, "⌫" Backspace,
    // "💾" a save, "✎x" the letter x composed by the system's input. Then the
    // text after each Ctrl+Z.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("undone");
    QTest::newRow("a pause") << QStringList{" Muito", "⏸", " bonito"} << QStringList{"Linha Muito", "Linha"};
    // A space ends a step when a new word follows, so the step is " Muito " and the space stays
    // after the first undo.
    QTest::newRow("a new word after a space")
        << QStringList{" Muito bonito"} << QStringList{"Linha Muito ", "Linha"};
    // The line break is undone with the text after it: "Linha um" has no empty line below.
    QTest::newRow("a line break") << QStringList{" um", "⏎", "dois"} << QStringList{"Linha um", "Linha"};
    QTest::newRow("a cursor move") << QStringList{" um", "←", "X"} << QStringList{"Linha um", "Linha"};
    QTest::newRow("erasing after typing") << QStringList{" uma", "⌫", "⌫"} << QStringList{"Linha uma", "Linha"};
    QTest::newRow("a save") << QStringList{" um", "💾", "dois"} << QStringList{"Linha um", "Linha"};
    QTest::newRow("a composed letter belongs to its word")
        << QStringList{" Jos", "✎é", " Maria"} << QStringList{"Linha José ", "Linha"};
    QString burst, lessOne;
    // Sixty times 8 characters. Chopping 7 removes the last "palavra" but leaves its space, which
    // is the text after one undo.
    for (int i = 0; i < 60; ++i)
        burst += QStringLiteral(" palavra");
    lessOne = burst.chopped(7);
    QTest::newRow("a burst of 480 characters")
        << QStringList{burst} << QStringList{QStringLiteral("Linha") + lessOne};
}

void WorkspaceTest::typingIsUndoneInSteps()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, undone);
    Fixture f(current + QStringLiteral("Linha\n"));
    qint64 now = 0;
    // The view asks this clock instead of the real one, so a pause takes no time in the test.
    f.view.setTypingClock([&now] { return now; });
    f.endOf(f.lineOf(QStringLiteral("Linha")));
    const int line = f.view.textCursor().blockNumber();
    for (const QString &a : actions) {
        if (a == QStringLiteral("⏸"))
            now += 2000;
        else if (a == QStringLiteral("⏎"))
            QTest::keyClick(&f.view, Qt::Key_Return);
        else if (a == QStringLiteral("←"))
            QTest::keyClick(&f.view, Qt::Key_Left);
        else if (a == QStringLiteral("⌫"))
            QTest::keyClick(&f.view, Qt::Key_Backspace);
        else if (a == QStringLiteral("💾"))
            f.tab().gen = f.tab().doc->changeGeneration();
        else if (a.startsWith(QStringLiteral("✎"))) {
            QInputMethodEvent commit;
            commit.setCommitString(a.mid(1));
            QCoreApplication::sendEvent(&f.view, &commit);
        } else {
            for (const QChar c : a) {
                QTest::keyClicks(&f.view, QString(c));
                // The burst lasts 480 × 50 = 24000 on this clock, with no gap long enough to count
                // as a pause.
                now += 50;
            }
        }
        settle();
    }
    // The text from the cursor's line on, without the empty piece after the last line break:
    // "Linha um\ndois\n" splits into three pieces and the first two are kept.
    auto shown = [&] {
        const QStringList lines = f.text().split(QLatin1Char('\n'));
        return lines.mid(line, lines.size() - line - 1).join(QLatin1Char('\n'));
    };
    QStringList states;
    for (const QString &expected : undone) {
        // Each text is put in front, so the list ends up in the order redo must show them: for "a
        // line break", "Linha um" and then "Linha um\ndois".
        states.prepend(shown());
        QTest::keyClick(&f.view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown(), expected);
    }
    // Redo takes the same steps back.
    for (const QString &expected : states) {
        QTest::keyClick(&f.view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(shown(), expected);
    }
}

QTEST_MAIN(WorkspaceTest)
#include "tst_workspace.moc"
