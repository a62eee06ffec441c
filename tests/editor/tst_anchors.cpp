/*
 * Checks that numbered anchors stay with their text through typing, commands, undo and redo. Edits
 * reach the document by two ways: a plain QTextCursor on the underlying QTextDocument, as in
 * typing, or the document's own edit and replace calls. Anchors are looked up again by the id that
 * add returned, and their positions are mostly judged by the text they cover. Changes of value and
 * clearing are expected to stand outside undo, while anchors added inside an edit belong to its
 * step.
 */
#include "editor/text/EditorDocument.h"

#include <QTest>

using namespace ombrel::editor;

namespace {

// An anchor over the whole of `line`, as the numbering puts them.
int anchorLine(EditorDocument &doc, int line, int value, int sort = 0)
{
    // A block's length counts its line separator, hence the minus one: "dois" at position 3 has
    // length 5 and gets the range 3 to 7, end excluded. A blank line gets an empty anchor.
    const QTextBlock b = doc.block(line);
    return doc.anchors().add(sort, b.position(), b.position() + b.length() - 1, value);
}

// Goes around EditorDocument::edit on purpose, so the anchors have to follow a change they were
// not told of by a command.
void type(EditorDocument &doc, int position, const QString &text)
{
    QTextCursor c(&doc.doc());
    c.setPosition(position);
    c.insertText(text);
}

// Removes from `from` up to, but not including, `to`.
void erase(EditorDocument &doc, int from, int to)
{
    QTextCursor c(&doc.doc());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

} // namespace

// Each test builds its own document, so ids and undo steps do not carry over from one to the next.
class AnchorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editRules_data();
    void editRules();
    void undoBringsBackDeletedAnchor();
    void redoTakesItAwayAgain();
    void editBlockWithNewAnchorsIsOneStep();
    void valueChangedByHandSurvivesUndo();
    void newEditDropsRedoBranch();
    void clearForgetsAlsoForUndo();
    void orderWithinLineIsCreation();
    void generationCleanAfterUndoBack();
    void placingAnchorsIsNoEdit();
    void typingFollowsAsQtCursors();
    void commandAtTwoPlacesKeepsAnchorsBetween();
    void typingCopiesNoAnchors();
};

void AnchorsTest::editRules_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<int>("line");
    // `line` and `covered` are what the anchor must show after the edit.
    QTest::addColumn<QString>("covered");

    // Text "um\ndois\ntrês", anchor over "dois" (positions 3..7).
    QTest::newRow("line inserted above moves it down") << 0 << 0 << "zero\n" << 2 << "dois";
    QTest::newRow("line removed above moves it up") << 0 << 3 << "" << 0 << "dois";
    // The text becomes "Xdois" and the anchor moves to 4..8, so the new letter stays outside.
    QTest::newRow("typing at its start does not widen it") << 3 << 3 << "X" << 1 << "dois";
    QTest::newRow("typing at its end does not widen it") << 7 << 7 << "X" << 1 << "dois";
    QTest::newRow("typing inside grows it") << 5 << 5 << "X" << 1 << "doXis";
    QTest::newRow("enter at its start keeps it with the text") << 3 << 3 << "\n" << 2 << "dois";
    QTest::newRow("whole text deleted leaves it empty") << 3 << 7 << "" << 1 << "";
    // The anchor collapses with the text it covered; the word put in its place is not taken over.
    QTest::newRow("whole text replaced leaves it empty") << 3 << 7 << "cinco" << 1 << "";
    QTest::newRow("its line deleted leaves it empty above") << 2 << 7 << "" << 0 << "";
    QTest::newRow("typing below leaves it alone") << 10 << 10 << "!" << 1 << "dois";
}

void AnchorsTest::editRules()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, insert);
    QFETCH(int, line);
    QFETCH(QString, covered);

    // Typed (the anchors follow lazily) and as a command (Qt's cursors follow).
    for (const bool typed : {true, false}) {
        // A fresh document for each way, so both start from the same text and must reach the same
        // result.
        EditorDocument doc(QStringLiteral("um\ndois\ntrês"));
        const int id = anchorLine(doc, 1, 10);
        if (typed) {
            QTextCursor c(&doc.doc());
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            c.insertText(insert);
        } else {
            doc.replace(from, to, insert, Origin::Input);
        }
        const auto span = doc.anchors().find(id);
        // An anchor whose text is gone must still be found, as an empty one.
        QVERIFY(span);
        QCOMPARE(span->line, line);
        QCOMPARE(doc.text().mid(span->start, span->end - span->start), covered);
        QCOMPARE(span->value, 10);
    }
}

// Many edits of every kind, each checked against a Qt cursor set up as an
// anchor, then all undone and redone.
void AnchorsTest::typingFollowsAsQtCursors()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("linha %1 do texto\n").arg(i);
    EditorDocument doc(text);
    // The id of an anchor paired with the Qt cursor that serves as its measure.
    struct Watched {
        int id;
        QTextCursor cursor;
    };
    std::vector<Watched> watched;
    const auto watch = [&](int from, int to) {
        QTextCursor c(&doc.doc());
        // Text inserted exactly at the end must not widen the range. The flag holds the cursor's
        // position there, while its anchor, the start of the range, still moves on.
        c.setKeepPositionOnInsert(true);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        watched.push_back({doc.anchors().add(0, from, to, 1), c});
    };
    for (int line = 0; line < 40; line += 3)
        watch(doc.block(line).position(), doc.block(line).position() + doc.block(line).length() - 1);
    // Two special shapes beside the whole lines: an empty anchor and one that runs over several
    // lines.
    watch(30, 30);
    watch(100, 140);
    const auto check = [&](const char *when) {
        for (const Watched &w : watched) {
            const auto span = doc.anchors().find(w.id);
            QVERIFY2(span, when);
            QCOMPARE(span->start, w.cursor.anchor());
            // In an empty range an insertion moves the anchor but not the position: 30..30 becomes
            // anchor 31, position 30 after one letter. The larger of the two is therefore the end.
            QCOMPARE(span->end, std::max(w.cursor.anchor(), w.cursor.position()));
        }
    };
    // A fixed seed gives the same edits in every run, so a failure can be repeated.
    quint32 seed = 3;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so they are shifted
        // out. The result lies in 0 to n - 1, and n must not be 0.
        return int((seed >> 8) % quint32(n));
    };
    QList<QPair<int, int>> placesBefore;
    for (const Watched &w : watched)
        placesBefore.append({doc.anchors().find(w.id)->start, doc.anchors().find(w.id)->end});
    int steps = 0;
    for (int i = 0; i < 300; ++i) {
        // characterCount includes the separator that ends the document, so one less is the last
        // valid cursor position.
        const int size = doc.doc().characterCount() - 1;
        const int at = next(size + 1);
        QTextCursor c(&doc.doc());
        c.setPosition(at);
        // About one step in three selects up to 29 characters, cut off at the end of the text; the
        // others only insert.
        c.setPosition(std::min(size, at + (next(3) == 0 ? next(30) : 0)), QTextCursor::KeepAnchor);
        const QString inserted = QStringList{{}, QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("ab\ncd")}[next(4)];
        // Nothing selected and nothing to insert would be no edit, so it is not counted as a step.
        if (!c.hasSelection() && inserted.isEmpty())
            continue;
        c.insertText(inserted);
        ++steps;
        // Looking only now and then lets edits pile up between two lookups.
        if (i % 37 == 0)
            check("after an edit");
        if (i % 50 == 49) {
            // A refresh: the typing so far is folded into a fresh copy.
            const TextAnchors::Batch refresh(doc.anchors());
        }
    }
    check("after all edits");
    while (doc.doc().isUndoAvailable())
        doc.undo();
    QCOMPARE(doc.text(), text);
    // Compared with the places noted at the start, since a Qt cursor that collapsed in a deletion
    // does not open to its old range when the text returns.
    for (qsizetype i = 0; i < watched.size(); ++i) {
        const auto span = doc.anchors().find(watched[i].id);
        QCOMPARE(span->start, placesBefore[i].first);
        QCOMPARE(span->end, placesBefore[i].second);
    }
    while (doc.doc().isRedoAvailable())
        doc.redo();
    check("after redoing them");
    // Makes sure that the skipped steps did not leave the test with too few real edits.
    QVERIFY(steps > 200);
}

// A command changing the text at two places leaves the anchors between
// them alone, which the span covering both changes cannot tell.
void AnchorsTest::commandAtTwoPlacesKeepsAnchorsBetween()
{
    EditorDocument doc(QStringLiteral("um\ndois\ntrês\nquatro"));
    const int id = anchorLine(doc, 2, 3);
    // The second position counts the star already inserted: "quatro" then starts at 14, so 16
    // falls between "qu" and "atro". The anchor over "três" goes from 8..12 to 9..13, inside the
    // stretch from the first change to the last.
    doc.edit(Origin::Command, [](QTextCursor &c) {
        c.setPosition(0);
        c.insertText(QStringLiteral("*"));
        c.setPosition(16);
        c.insertText(QStringLiteral("*"));
    });
    QCOMPARE(doc.text(), QStringLiteral("*um\ndois\ntrês\nqu*atro"));
    const auto span = doc.anchors().find(id);
    QCOMPARE(doc.text().mid(span->start, span->end - span->start), QStringLiteral("três"));
}

// What a keystroke records for undo does not grow with the number of
// anchors: no copy of them is made, only the change is logged.
void AnchorsTest::typingCopiesNoAnchors()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("legenda %1\n\n").arg(i);
    EditorDocument doc(text);
    {
        const TextAnchors::Placing placing(doc.anchors());
        for (int line = 0; line < doc.lineCount(); line += 2)
            anchorLine(doc, line, line);
    }
    // Taken after the anchors are placed, so that placing them does not count.
    const int copies = doc.anchors().recordedCopies();
    // Places three apart, where one running word would go on one apart, so the keystrokes are
    // separate changes.
    for (int i = 0; i < 20; ++i)
        type(doc, 4 + 3 * i, QStringLiteral("x"));
    QCOMPARE(doc.anchors().recordedCopies(), copies);
    // A refresh after a long run of typing makes one, so that undo does not
    // replay the whole run.
    for (int i = 0; i < 80; ++i)
        type(doc, 4, QStringLiteral("y"));
    { const TextAnchors::Batch refresh(doc.anchors()); }
    QCOMPARE(doc.anchors().recordedCopies(), copies + 1);
    QCOMPARE(doc.anchors().find(1)->line, 0);
    // Every second line got an anchor and ids count up from 1, so id 150 sits on line (150 - 1) *
    // 2 = 298. The typing added no line breaks.
    QCOMPARE(doc.anchors().find(150)->line, 298);
}

void AnchorsTest::undoBringsBackDeletedAnchor()
{
    EditorDocument doc(QStringLiteral("um\n\ndois\n\ntrês"));
    const int id = anchorLine(doc, 2, 15);
    // Delete the block "dois" with its blank line, as deleting a surtitle does.
    erase(doc, 2, 8);
    // Positions 2 to 8 hold the two breaks after "um" and the word "dois"; the breaks after it now
    // part "um" from "três".
    QCOMPARE(doc.text(), QStringLiteral("um\n\ntrês"));
    QVERIFY(doc.anchors().find(id)->empty());
    doc.undo();
    QCOMPARE(doc.text(), QStringLiteral("um\n\ndois\n\ntrês"));
    const auto span = doc.anchors().find(id);
    QCOMPARE(span->line, 2);
    QCOMPARE(doc.text().mid(span->start, span->end - span->start), QStringLiteral("dois"));
}

void AnchorsTest::redoTakesItAwayAgain()
{
    EditorDocument doc(QStringLiteral("um\ndois"));
    const int id = anchorLine(doc, 1, 5);
    erase(doc, 3, 7);
    doc.undo();
    QVERIFY(!doc.anchors().find(id)->empty());
    doc.redo();
    // The second round shows that undo and redo can be repeated without losing the anchor's range.
    QVERIFY(doc.anchors().find(id)->empty());
    doc.undo();
    QCOMPARE(doc.anchors().find(id)->line, 1);
    QVERIFY(!doc.anchors().find(id)->empty());
}

void AnchorsTest::editBlockWithNewAnchorsIsOneStep()
{
    EditorDocument doc(QStringLiteral("A\n\nB"));
    const int a = anchorLine(doc, 0, 10);
    const int b = anchorLine(doc, 2, 20);
    // Swap the two lines and give each position its number back, as moving
    // a surtitle does.
    int fresh1 = 0, fresh2 = 0;
    doc.edit(Origin::Command, [&](QTextCursor &c) {
        c.setPosition(0);
        c.setPosition(4, QTextCursor::KeepAnchor);
        c.insertText(QStringLiteral("B\n\nA"));
        // Positions refer to the text just inserted, "B\n\nA", with B at 0..1 and A at 3..4.
        fresh1 = doc.anchors().add(0, 0, 1, 10);
        fresh2 = doc.anchors().add(0, 3, 4, 20);
    });
    QCOMPARE(doc.anchors().on(0, 0, 0).constFirst().value, 10);
    doc.undo();
    QCOMPARE(doc.text(), QStringLiteral("A\n\nB"));
    // The new anchors belong to the same undo step as the text, so they vanish with it, and the
    // old ones, whose text had been replaced, cover it again. Redo brings the new ones back under
    // the same ids.
    QVERIFY(!doc.anchors().find(fresh1));
    QVERIFY(!doc.anchors().find(fresh2));
    QCOMPARE(doc.anchors().find(a)->line, 0);
    QCOMPARE(doc.anchors().find(b)->line, 2);
    QVERIFY(!doc.anchors().find(a)->empty());
    doc.redo();
    QCOMPARE(doc.anchors().find(fresh1)->line, 0);
    QCOMPARE(doc.anchors().find(fresh2)->line, 2);
}

void AnchorsTest::valueChangedByHandSurvivesUndo()
{
    EditorDocument doc(QStringLiteral("um\ndois"));
    const int id = anchorLine(doc, 1, 5);
    type(doc, 0, QStringLiteral("x"));
    // Set after the edit, so undo goes back to a state in which the value was still 5; it must
    // take back the "x" but not the number.
    doc.anchors().setValue(id, 7);
    doc.undo();
    QCOMPARE(doc.anchors().find(id)->value, 7);
}

void AnchorsTest::newEditDropsRedoBranch()
{
    EditorDocument doc(QStringLiteral("um\ndois"));
    type(doc, 0, QStringLiteral("x"));
    int id = 0;
    doc.edit(Origin::Command, [&](QTextCursor &c) {
        c.setPosition(0);
        c.insertText(QStringLiteral("y"));
        id = doc.anchors().add(0, 0, 1, 3);
    });
    doc.undo();
    QVERIFY(!doc.anchors().find(id));
    // This typing ends the redo branch that held the anchor, so the redo below must not bring it
    // back.
    type(doc, 0, QStringLiteral("z"));
    doc.redo();   // nothing to redo any more
    QVERIFY(!doc.anchors().find(id));
    QCOMPARE(doc.anchors().count(), 0);
}

void AnchorsTest::clearForgetsAlsoForUndo()
{
    EditorDocument doc(QStringLiteral("um\ndois"));
    anchorLine(doc, 0, 5, 1);
    anchorLine(doc, 1, 10, 0);
    type(doc, 0, QStringLiteral("x"));
    // Clears one sort after an edit, so undo returns to a state from before the clearing. The
    // anchor of sort 1 must stay gone there, and that of sort 0 must stay.
    doc.anchors().clear(1);
    doc.undo();
    QCOMPARE(doc.anchors().all(1).size(), 0);
    QCOMPARE(doc.anchors().all(0).size(), 1);
}

void AnchorsTest::orderWithinLineIsCreation()
{
    EditorDocument doc(QStringLiteral("abcdef"));
    const int late = doc.anchors().add(0, 4, 6, 2);
    const int early = doc.anchors().add(0, 0, 2, 1);
    const auto list = doc.anchors().on(0, 0, 0);
    QCOMPARE(list.size(), 2);
    // The anchor at column 4 was added first and so comes first, although the other starts further
    // left.
    QCOMPARE(list[0].id, late);
    QCOMPARE(list[1].id, early);
    QCOMPARE(list[1].column, 0);
}

void AnchorsTest::generationCleanAfterUndoBack()
{
    EditorDocument doc(QStringLiteral("um"));
    const int gen = doc.changeGeneration();
    QVERIFY(doc.isClean(gen));
    type(doc, 2, QStringLiteral(" dois"));
    QVERIFY(!doc.isClean(gen));
    doc.undo();
    // Undo returns to the very state the number was taken in, so it is clean again; redo leaves it
    // once more.
    QVERIFY(doc.isClean(gen));
    doc.redo();
    QVERIFY(!doc.isClean(gen));
    QVERIFY(!doc.isClean(-1));
}

QTEST_MAIN(AnchorsTest)
// Anchors are placed in a quiet edit block, which moves the document's
// revision: that must not pass for an edit, while an edit that places
// anchors inside itself still counts as one.
void AnchorsTest::placingAnchorsIsNoEdit()
{
    EditorDocument doc(QStringLiteral("A\n\nB\n\nC"));
    int changes = 0;
    // Counts what the document reports as edits, apart from the revision that placing anchors
    // moves.
    connect(&doc, &EditorDocument::changed, this, [&](const Change &) { ++changes; });
    {
        const TextAnchors::Placing placing(doc.anchors());
        anchorLine(doc, 0, 10);
        anchorLine(doc, 2, 20);
    }
    // Added without the Placing scope, so a single anchor must be just as quiet as a group.
    anchorLine(doc, 4, 30);
    doc.doc().markContentsDirty(0, doc.doc().characterCount()); // a re-style
    QCOMPARE(changes, 0);
    QVERIFY(!doc.doc().isModified());
    // The third anchor created, on the line of "C".
    QCOMPARE(doc.anchors().find(3)->line, 4);

    doc.edit(Origin::Command, [&](QTextCursor &c) {
        c.setPosition(0);
        c.insertText(QStringLiteral("Z\n\n"));
        doc.anchors().add(0, 0, 1, 5);
    });
    // Text and anchor together make one change, not two and not none.
    QCOMPARE(changes, 1);
    doc.doc().markContentsDirty(0, doc.doc().characterCount());
    QCOMPARE(changes, 1);
    QCOMPARE(doc.anchors().on(0, 0, 6).size(), 4);
}

#include "tst_anchors.moc"
