// The change margin against the text as opened: what is new, changed,
// deleted, joined and split, and the line comparison beneath it.
#include "FakeHost.h"
#include "editor/changes/ChangeMargin.h"
#include "editor/changes/ChangeMarkers.h"
#include "editor/changes/LineDiff.h"
#include "editor/changes/ChangePeek.h"
#include "editor/commands/EditPlan.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "script/Numbering.h"

#include <QPushButton>
#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// "12:mod" "13:add" "4:del-below(Três)"… one word per change, in line order.
QString describe(const QList<LineChange> &changes)
{
    // Makes a whole list of changes comparable as one string, so a failing row shows at once which
    // change is missing, extra or misplaced.
    QStringList out;
    for (const LineChange &c : changes) {
        QString d = QString::number(c.line) + QLatin1Char(':');
        // Whatever is neither Add nor Mod is written as "del".
        d += c.type == LineChange::Add ? QStringLiteral("add") : c.type == LineChange::Mod ? QStringLiteral("mod")
                                                                                           : QStringLiteral("del");
        // A changed line that began a surtitle on one side only tells how the blocks moved: it
        // began one before and no longer does after a join, and the reverse after a split.
        if (c.type == LineChange::Mod && c.wasStart != c.isStart)
            d += c.wasStart ? QStringLiteral("(joined)") : QStringLiteral("(split)");
        // Deleted lines hang on a line that still exists, and delTop says on which side of it they
        // were. They are written for any type of change that carries them.
        if (!c.deleted.isEmpty())
            d += (c.delTop ? QStringLiteral("-above(") : QStringLiteral("-below(")) + c.deleted.join(QLatin1Char('|'))
                 + QLatin1Char(')');
        out << d;
    }
    return out.join(QLatin1Char(' '));
}

// Lines count from 0: Um 0, primeiro 1, Dois 3, segundo 4, Três 6, terceiro 7, with blank lines at
// 2 and 5. The line numbers expected in the tables below rest on this, so a change here means
// working them out again.
const QString opened = QStringLiteral("Um\nprimeiro\n\nDois\nsegundo\n\nTrês\nterceiro\n");

// A script open in the editor with its change margin and peek, driven by keys.
struct Editing {
    // The order of these members matters: each is built with references to ones above it, and they
    // are destroyed in reverse, so the peek and the margin go before the workspace, and the
    // workspace before the view and host.
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands commands{ws};
    NumberingCommands numbering{ws};
    ChangeMargin margin{ws};
    ChangePeek peek{ws, margin};

    // The document is opened last, when keys, view and margin are already in place.
    explicit Editing(const QString &stored)
    {
        commands.bindKeys();
        view.resize(600, 400);
        view.show();
        NewDocOptions o;
        o.text = stored;
        ws.newDoc(o);
    }
    // Relies on a document being open, as the constructor leaves it; the pointer isn't checked.
    Tab &tab() { return *ws.active(); }
    // Matches a whole line, not a part of it, and gives the first match. The tests read -1 as
    // proof that the line has been deleted.
    int lineOf(const QString &text)
    {
        for (int i = 0; i < tab().doc->lineCount(); ++i)
            if (tab().doc->line(i) == text)
                return i;
        return -1;
    }
    // Refreshes first so that the blocks match the current text, then writes each numbered block
    // as its first line and its shown number, such as "Dez=10".
    QString numbers()
    {
        ws.refresh(true);
        QStringList out;
        for (const script::Block &b : tab().blocks)
            if (b.numbered())
                out << b.raw.first() + QLatin1Char('=') + script::displayNumber(b, script::numberingInUse(tab().file));
        return out.join(QLatin1Char(' '));
    }
    // The peek of the one change in the margin, and its "Repor".
    void putBack()
    {
        // The margin is redrawn from refreshed blocks before its changes are read; otherwise the
        // edit just made might not be among them. A check that fails here leaves only this helper,
        // and the calling test goes on to its own checks.
        ws.refresh(true);
        margin.redraw();
        QCOMPARE(margin.changes().size(), 1);
        peek.toggle(margin.changes().firstKey());
        QCOMPARE(peek.title(), QStringLiteral("Linhas apagadas"));
        // The button is looked up by its label, so renaming it in the peek breaks this test.
        QPushButton *repor = nullptr;
        for (QPushButton *b : peek.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Repor"))
                repor = b;
        QVERIFY(repor);
        repor->click();
    }
};

// Several rounds, because an event handled in one round may queue another. It doesn't wait for
// timers still to run out.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestChangeMargin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changes_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("markers");
        // Each "now" text is made from the opened one by a single replacement, and the markers
        // give line numbers in the new text, not in the old.
        QTest::newRow("as opened: nothing") << opened << opened << "";
        QTest::newRow("typing in a line: changed")
            << opened << QString(opened).replace(QStringLiteral("segundo"), QStringLiteral("segundos")) << "4:mod";
        QTest::newRow("a new line") << opened
                                    << QString(opened).replace(QStringLiteral("segundo\n"), QStringLiteral("segundo\nnova\n"))
                                    << "5:add";
        QTest::newRow("a line deleted: triangle below the line above")
            << opened << QString(opened).replace(QStringLiteral("segundo\n"), QString()) << "3:del-below(segundo)";
        QTest::newRow("the first block deleted: above the new first line")
            << opened << QString(opened).remove(0, 13) << "0:del-above(Um|primeiro)";
        QTest::newRow("joining two surtitles")
            << opened << QString(opened).replace(QStringLiteral("primeiro\n\nDois"), QStringLiteral("primeiro\nDois"))
            << "2:mod(joined)";
        // The new blank line takes index 4 and pushes segundo to 5, where it now begins a
        // surtitle.
        QTest::newRow("splitting a surtitle")
            << opened << QString(opened).replace(QStringLiteral("Dois\nsegundo"), QStringLiteral("Dois\n\nsegundo"))
            << "5:mod(split)";
        // The two words are too unlike to count as one edited line, so the old one hangs below
        // Dois at 3 and the new one is added at 4.
        QTest::newRow("an unrelated line: added, the old one deleted")
            << opened << QString(opened).replace(QStringLiteral("segundo"), QStringLiteral("xyz"))
            << "3:del-below(segundo) 4:add";
        QTest::newRow("[TIRA] into text is never the same line") << "Um\n\n[TIRA]\n" << "Um\n\nTIRA\n"
                                                                 << "0:del-below([TIRA]) 2:add";
    }
    void changes()
    {
        QFETCH(QString, reference);
        QFETCH(QString, now);
        QFETCH(QString, markers);
        QCOMPARE(describe(lineChanges(reference, now)), markers);
    }

    // "Repor" puts the reference back, whatever changed.
    void revert_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("line");
        QTest::newRow("a changed line") << QString(opened).replace(QStringLiteral("segundo"), QStringLiteral("segundos")) << 4;
        QTest::newRow("a deleted line") << QString(opened).replace(QStringLiteral("segundo\n"), QString()) << 3;
        QTest::newRow("the first block deleted") << QString(opened).remove(0, 13) << 0;
        QTest::newRow("a join") << QString(opened).replace(QStringLiteral("primeiro\n\nDois"), QStringLiteral("primeiro\nDois"))
                                << 2;
        QTest::newRow("a split") << QString(opened).replace(QStringLiteral("Dois\nsegundo"), QStringLiteral("Dois\n\nsegundo"))
                                 << 5;
        QTest::newRow("a whole middle block deleted")
            << QString(opened).replace(QStringLiteral("Dois\nsegundo\n\n"), QString()) << 1;
        // The moved boundary and the altered word fall on the same line and make one change, so a
        // single plan has to undo both.
        QTest::newRow("a join with the text changed too")
            << QString(opened).replace(QStringLiteral("primeiro\n\nDois"), QStringLiteral("primeiro\nDoiss")) << 2;
    }
    void revert()
    {
        QFETCH(QString, now);
        QFETCH(int, line);
        // Only the first change is reverted, so the text can come back whole only if the
        // comparison found exactly one.
        const QList<LineChange> changes = lineChanges(opened, now);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().line, line);
        const EditPlan plan = revertPlan(now, changes.first());
        QCOMPARE(applied(now, plan.edits), opened);
        QCOMPARE(plan.status, QStringLiteral("Alteração reposta"));
    }

    // The second argument is the line's text as it now stands. The join and the split leave that
    // text untouched, so their titles have to come from the block boundary and not from the
    // wording.
    void peekTitles()
    {
        const QString joined = QString(opened).replace(QStringLiteral("primeiro\n\nDois"), QStringLiteral("primeiro\nDois"));
        QCOMPARE(peekTitle(lineChanges(opened, joined).first(), QStringLiteral("Dois")), QStringLiteral("Vadoduzi juntas"));
        const QString split = QString(opened).replace(QStringLiteral("Dois\nsegundo"), QStringLiteral("Dois\n\nsegundo"));
        QCOMPARE(peekTitle(lineChanges(opened, split).first(), QStringLiteral("segundo")), QStringLiteral("Legenda dividida"));
        const QString changed = QString(opened).replace(QStringLiteral("segundo"), QStringLiteral("segundos"));
        QCOMPARE(peekTitle(lineChanges(opened, changed).first(), QStringLiteral("segundos")), QStringLiteral("Linha alterada"));
    }

    void putBackKeepsTheNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("renumber");   // a number changed by hand after the deletion: "line=number"
        QTest::addColumn<QString>("numbers");
        // The file settings are followed in each stored text by a number line above every
        // surtitle. The numbers 10, 25 and 30 aren't evenly spaced, so a put-back surtitle that
        // was merely counted again wouldn't get 25.
        const QString marked = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n");
        QTest::newRow("recorded 5-by-5 numbers")
            << marked + "#%10\nDez\n\n#%25\nVinte e cinco\n\n#%30\nTrinta\n" << ""
            << "Dez=10 Vinte e cinco=25 Trinta=30";
        // The gaps between 1, 7 and 9 serve the same end: counting in order would give 1, 2, 3.
        QTest::newRow("FOCON numbers")
            << "#% Formato: 2\n#% Numeração: FOCON\n\n#@1\nDez\n\n#@7\nVinte e cinco\n\n#@9\nTrinta\n" << ""
            << "Dez=1 Vinte e cinco=7 Trinta=9";
        // With Trinta changed to 22, the old 25 would stand before a smaller number. The surtitle
        // gets 16 instead, halfway between 10 and 22.
        QTest::newRow("the number is no longer free")
            << marked + "#%10\nDez\n\n#%25\nVinte e cinco\n\n#%30\nTrinta\n" << "Trinta=22"
            << "Dez=10 Vinte e cinco=16 Trinta=22";
    }
    void putBackKeepsTheNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QString, renumber);
        QFETCH(QString, numbers);
        Editing e(stored);
        const QString before = e.tab().doc->text();
        e.view.setTextCursor(QTextCursor(e.tab().doc->block(e.lineOf(QStringLiteral("Vinte e cinco")))));
        // Goes through the view as a real key press, so the key binding is tested along with the
        // deletion.
        QTest::keyClick(&e.view, Qt::Key_Backspace, Qt::ControlModifier);
        QVERIFY(e.lineOf(QStringLiteral("Vinte e cinco")) < 0);
        if (!renumber.isEmpty()) {
            // The answer is queued before editNumber() is called, since the fake host has to have
            // it ready when asked. "Trinta=22" gives "22" as the answer and "Trinta" as the line
            // to look for.
            e.host.promptAnswers.push_back(renumber.section(QLatin1Char('='), 1));
            e.numbering.editNumber(e.lineOf(renumber.section(QLatin1Char('='), 0, 0)));
            settle();
        }
        e.putBack();
        // The text is the same in all three rows, even where the numbers end up different, so the
        // numbers need the separate check below.
        QCOMPARE(e.tab().doc->text(), before);
        QCOMPARE(e.host.lastStatus(), QStringLiteral("Alteração reposta"));
        QCOMPARE(e.numbers(), numbers);
        // One step: undo takes the text and its number away together.
        QTest::keyClick(&e.view, Qt::Key_Z, Qt::ControlModifier);
        // A single undo must already have taken the surtitle out again; a number stored as a step
        // of its own would need a second one.
        QVERIFY(e.lineOf(QStringLiteral("Vinte e cinco")) < 0);
        QTest::keyClick(&e.view, Qt::Key_Y, Qt::ControlModifier);
        // Redo has to bring back the number along with the text, including the newly chosen 16.
        QCOMPARE(e.numbers(), numbers);
    }

    void similarity_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("similar");
        QTest::newRow("equal") << "Amor" << "Amor" << true;
        QTest::newRow("one letter more") << "segundo" << "segundos" << true;
        QTest::newRow("case ignored") << "AMOR eterno" << "amor eterno" << true;
        QTest::newRow("unrelated") << "segundo" << "xyz" << false;
        QTest::newRow("one [TIRA]") << "[TIRA]" << "TIRA" << false;
        // Case and the space in front don't matter when both lines are the marker.
        QTest::newRow("both [TIRA]") << "[tira]" << " [TIRA]" << true;
        QTest::newRow("single letters") << "a" << "b" << false;
    }
    void similarity()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, similar);
        QCOMPARE(similarLines(a, b), similar);
    }

    void diffIsShortest()
    {
        // Seven and six entries share at most four in order, so the fewest edits are 7 + 6 - 2 * 4
        // = 5.
        const QStringList a{"a", "b", "c", "a", "b", "b", "a"};
        const QStringList b{"c", "b", "a", "b", "a", "c"};
        int edits = 0, same = 0;
        QStringList rebuilt;
        for (const DiffStep &s : diffLines(a, b)) {
            edits += s.kind != DiffStep::Same;
            same += s.kind == DiffStep::Same;
            // Kept and added steps, taken in order, must spell out the new list. Removed steps
            // have no line there, so their index isn't used.
            if (s.kind != DiffStep::Removed)
                rebuilt << b[s.newIndex];
        }
        QCOMPARE(edits, 5);   // the classic example: D = 5
        QCOMPARE(rebuilt, b);
    }

    // The two lists share nothing, so a full answer needs 100 edits, far over the limit of 10. The
    // result is still complete: all 50 old lines removed first, then the 50 new ones added.
    void diffGivesUpPastTheLimit()
    {
        QStringList a, b;
        for (int i = 0; i < 50; ++i) {
            a << QStringLiteral("a%1").arg(i);
            b << QStringLiteral("b%1").arg(i);
        }
        const QList<DiffStep> steps = diffLines(a, b, 10);
        QCOMPARE(steps.size(), 100);
        QCOMPARE(steps.first().kind, DiffStep::Removed);
        QCOMPARE(steps.last().kind, DiffStep::Added);
    }
};

QTEST_MAIN(TestChangeMargin)
#include "tst_change_margin.moc"
