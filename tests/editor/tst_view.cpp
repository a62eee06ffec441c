/*
 * Drives a real EditorView with simulated keys, clicks and input-method events and checks what
 * reaches the EditorDocument. A test attaches a document to the view, acts on the view or the
 * document, then compares text, cursor, signals or geometry. Changes carry an Origin, which both a
 * hook before the change and the document's changed signal report. Undo history belongs to the
 * document, while the view keeps the selections and line widgets. Tests that use screen positions
 * first show the view at a fixed size.
 */
#include "editor/text/EditorView.h"
#include "editor/text/LineWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace ombrel::editor;

// The tests build their own views and documents but share the clipboard, so a test that pastes
// sets it first.
class ViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pasteGoesThroughHookAsOneStep();
    void boundKeyFallsThroughWhenRefused();
    void undoKeyBringsAnchorsBack();
    void documentsKeepTheirOwnHistory();
    void compositionIsReported();
    void marginClickReportsLineAndMargin();
    void lineWidgetFollowsItsLine();
    void severalSelectionsTypeTogether();
    void aWordTypedAtSeveralPlacesIsOneStep();
    void aVeryLongLineWrapsAnywhere();
    void aTallBlockIsMarkedWhereItShows();
    void changesCarryTheirOrigin_data();
    void changesCarryTheirOrigin();
};

void ViewTest::pasteGoesThroughHookAsOneStep()
{
    EditorView view;
    EditorDocument doc(QStringLiteral("um\n"));
    view.setEditorDocument(&doc);
    Origin seen = Origin::Other;
    // The hook may rewrite the lines in place before they are inserted. Here it upper-cases them,
    // while the x typed below stays lower case: its rewriting is not applied to typed keys.
    view.setBeforeChange([&](Origin origin, QStringList &lines) {
        seen = origin;
        for (QString &l : lines)
            l = l.toUpper();
    });
    QTextCursor c = view.textCursor();
    c.movePosition(QTextCursor::End);
    view.setTextCursor(c);
    QTest::keyClicks(&view, QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("dois\r\ntrês"));
    view.paste();
    QCOMPARE(seen, Origin::Paste);
    QCOMPARE(doc.text(), QStringLiteral("um\nxDOIS\nTRÊS"));
    // One undo takes back both pasted lines but leaves the x, so a paste is a step of its own.
    view.undoEdit();
    QCOMPARE(doc.text(), QStringLiteral("um\nx"));
}

void ViewTest::boundKeyFallsThroughWhenRefused()
{
    EditorView view;
    EditorDocument doc(QStringLiteral("ab"));
    view.setEditorDocument(&doc);
    bool refuse = true;
    int calls = 0;
    // A handler that returns false lets the key do its usual work, so the cursor goes from 0 to 1;
    // true uses the key up and the cursor stays at 1.
    view.bindKey(QKeyCombination(Qt::Key_Right), [&] { ++calls; return !refuse; });
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.textCursor().position(), 1);
    refuse = false;
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.textCursor().position(), 1);
    QCOMPARE(calls, 2);
}

void ViewTest::undoKeyBringsAnchorsBack()
{
    EditorView view;
    EditorDocument doc(QStringLiteral("um\ndois"));
    view.setEditorDocument(&doc);
    // The range 3 to 7 is "dois": "um" and the line break take positions 0 to 2.
    const int id = doc.anchors().add(0, 3, 7, 10);
    QTextCursor c = view.textCursor();
    c.setPosition(3);
    c.setPosition(7, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    QTest::keyClick(&view, Qt::Key_Delete);
    // Deleting the text empties the anchor but does not remove it, so its id still finds it when
    // undo gives the range back.
    QVERIFY(doc.anchors().find(id)->empty());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc.text(), QStringLiteral("um\ndois"));
    QVERIFY(!doc.anchors().find(id)->empty());
}

void ViewTest::documentsKeepTheirOwnHistory()
{
    EditorView view;
    EditorDocument a(QStringLiteral("a")), b(QStringLiteral("b"));
    view.setEditorDocument(&a);
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, QStringLiteral("1"));
    view.setEditorDocument(&b);
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, QStringLiteral("2"));
    // Undo must act on a's own history, although the last typing was in b.
    view.setEditorDocument(&a);
    view.undoEdit();
    QCOMPARE(a.text(), QStringLiteral("a"));
    QCOMPARE(b.text(), QStringLiteral("b2"));
}

void ViewTest::compositionIsReported()
{
    EditorView view;
    EditorDocument doc;
    view.setEditorDocument(&doc);
    QSignalSpy spy(&view, &EditorView::compositionChanged);
    QList<Origin> origins;
    connect(&doc, &EditorDocument::changed, this, [&](const Change &c) { origins << c.origin; });
    QInputMethodEvent pre(QStringLiteral("´"), {});
    QApplication::sendEvent(&view, &pre);
    QVERIFY(view.composing());
    // An event with a commit string and no preedit text ends the composition: with the start, that
    // makes the two signals counted below.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(&view, &commit);
    QVERIFY(!view.composing());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(doc.text(), QStringLiteral("é"));
    QVERIFY(origins.contains(Origin::Compose));
}

void ViewTest::marginClickReportsLineAndMargin()
{
    EditorView view;
    view.resize(400, 300);
    // Margin 0 covers x from 0 to 85 and margin 1 from 86 to 92, so the clicks at 40 and 89 fall
    // one in each.
    view.setMarginWidths({86, 7});
    EditorDocument doc(QStringLiteral("um\ndois\ntrês"));
    view.setEditorDocument(&doc);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spy(&view, &EditorView::gutterClick);
    const QRectF line1 = view.lineRect(doc.block(1));
    QTest::mouseClick(&view.margins(), Qt::LeftButton, {}, QPoint(40, int(line1.center().y())));
    QTest::mouseClick(&view.margins(), Qt::LeftButton, {}, QPoint(89, int(line1.center().y())));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[0][0].toInt(), 1);
    QCOMPARE(spy[0][1].toInt(), 0);
    QCOMPARE(spy[1][1].toInt(), 1);
}

void ViewTest::lineWidgetFollowsItsLine()
{
    EditorView view;
    view.resize(400, 300);
    view.setMarginWidths({86, 7});
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("linha %1\n").arg(i);
    EditorDocument doc(text);
    view.setEditorDocument(&doc);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto *panel = new QLabel(QStringLiteral("Linha alterada"));
    panel->setFixedHeight(40);
    // add() makes the viewport the panel's parent and places it at once: the geometry is checked
    // with no event loop in between.
    const int id = view.lineWidgets().add(2, panel);
    QCOMPARE(panel->parentWidget(), view.viewport()); // beside the margins, never over them
    QCOMPARE(panel->geometry().top(), int(view.lineRect(doc.block(2)).bottom()));
    QCOMPARE(panel->width(), view.viewport()->width());

    doc.replace(0, 0, QStringLiteral("nova\nnova\n"), Origin::Input); // two lines above it
    QCOMPARE(view.lineWidgets().lineOf(id), 4);
    // The line number moves at once, but the position may follow later, hence the retrying
    // comparison.
    QTRY_COMPARE(panel->geometry().top(), int(view.lineRect(doc.block(4)).bottom()));

    view.verticalScrollBar()->setValue(30); // its line scrolled away
    QTRY_VERIFY(!panel->isVisible());
    view.verticalScrollBar()->setValue(0);
    QTRY_VERIFY(panel->isVisible());

    auto *over = new QLabel(QStringLiteral("Linhas apagadas"));
    over->setFixedHeight(30);
    const int above = view.lineWidgets().add(10, over, true);
    // QRect::bottom() is top + height - 1, so one is added to get the edge that must meet the
    // line's top.
    QCOMPARE(over->geometry().bottom() + 1, int(view.lineRect(doc.block(10)).top()));
    view.lineWidgets().remove(above);
    QCOMPARE(view.lineWidgets().widget(above), nullptr);

    EditorDocument other(QStringLiteral("outro"));
    view.setEditorDocument(&other); // another document: its widgets go
    QCOMPARE(view.lineWidgets().widget(id), nullptr);
    // Both documents are declared after the view and so destroyed before it; the view lets go of
    // the current one first.
    view.setEditorDocument(nullptr);
}

void ViewTest::severalSelectionsTypeTogether()
{
    EditorView view;
    view.resize(400, 300);
    EditorDocument doc(QStringLiteral("um\ndois\ntrês"));
    view.setEditorDocument(&doc);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Gives the point at the end of a line in viewport coordinates, which is what the simulated
    // clicks need.
    auto endOf = [&](int line) {
        QTextCursor c(doc.block(line));
        c.movePosition(QTextCursor::EndOfBlock);
        return view.cursorRect(c).center();
    };
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, endOf(0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, endOf(2));
    QCOMPARE(view.extraSelectionCount(), 1);

    QTest::keyClicks(&view, QStringLiteral("!"));
    QCOMPARE(doc.text(), QStringLiteral("um!\ndois\ntrês!"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(doc.text(), QStringLiteral("um\n\ndois\ntrês\n"));
    // After Backspace the text equals the start again, so the result is the same whether this step
    // holds the Return alone or the keys before it too.
    view.undoEdit(); // undo takes the typing back at every place at once
    QCOMPARE(doc.text(), QStringLiteral("um\ndois\ntrês"));

    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(view.extraSelectionCount(), 0);
    QTest::keyClicks(&view, QStringLiteral("?"));
    QCOMPARE(doc.text().count(QLatin1Char('?')), 1);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, endOf(0));
    QCOMPARE(view.extraSelectionCount(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, endOf(1)); // a plain click keeps one
    QCOMPARE(view.extraSelectionCount(), 0);
}

void ViewTest::aWordTypedAtSeveralPlacesIsOneStep()
{
    EditorView view;
    view.resize(400, 300);
    EditorDocument doc(QStringLiteral("um\ndois"));
    view.setEditorDocument(&doc);
    view.show();
    QTextCursor first(doc.block(0)), second(doc.block(1));
    first.movePosition(QTextCursor::EndOfBlock);
    second.movePosition(QTextCursor::EndOfBlock);
    view.setSelections({first, second});
    QTest::keyClicks(&view, QStringLiteral(" sim ok"));
    QCOMPARE(doc.text(), QStringLiteral("um sim ok\ndois sim ok"));
    // The space closes a word, so " sim " and "ok" are two steps, and each step covers both lines:
    // the first undo leaves "um sim " with its space.
    view.undoEdit();
    QCOMPARE(doc.text(), QStringLiteral("um sim \ndois sim "));
    view.undoEdit();
    QCOMPARE(doc.text(), QStringLiteral("um\ndois"));
}

void ViewTest::aVeryLongLineWrapsAnywhere()
{
    EditorView view;
    view.resize(400, 300);
    EditorDocument doc(QStringLiteral("um\ndois"));
    view.setEditorDocument(&doc);
    QCOMPARE(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // One character over longLine, in a single line, makes the whole view break lines anywhere.
    QApplication::clipboard()->setText(QString(EditorView::longLine + 1, QLatin1Char('a')));
    view.paste();
    QCOMPARE(view.wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(view.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    view.undoEdit();
    view.fitWrapping(); // as the refresh after the change does
    QCOMPARE(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // The long line is the second one, and it is found when the document is set, with no edit.
    EditorDocument wide(QStringLiteral("x\n") + QString(EditorView::longLine + 1, QLatin1Char('b')));
    view.setEditorDocument(&wide);
    QCOMPARE(view.wordWrapMode(), QTextOption::WrapAnywhere);
    view.setEditorDocument(&doc);
    QCOMPARE(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    view.setEditorDocument(nullptr);
}

// The current block's shading covers the lines on screen wherever the view
// is scrolled within a block of thousands of lines, and no more than a few
// screens of them.
void ViewTest::aTallBlockIsMarkedWhereItShows()
{
    EditorView view;
    view.resize(500, 300);
    EditorColors colors;
    colors.accent = Qt::red;
    colors.blockCurrent = Qt::yellow;
    colors.blockCursor = Qt::green;
    view.setColors(colors);
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    EditorDocument doc(lines.join(QLatin1Char('\n')));
    view.setEditorDocument(&doc);
    view.show();
    view.setBlockHighlight(0, 4999, 0);
    // Collects the line of each selection's cursor, so a line counts as shaded if some selection's
    // cursor stands on it.
    const auto marked = [&view] {
        QSet<int> shaded;
        for (const QTextEdit::ExtraSelection &s : view.extraSelections())
            shaded.insert(s.cursor.blockNumber());
        return shaded;
    };
    for (int value : {0, 2500, view.verticalScrollBar()->maximum()}) {
        view.verticalScrollBar()->setValue(value);
        const QSet<int> shaded = marked();
        const int top = view.cursorForPosition(QPoint(5, 5)).blockNumber();
        // min() keeps the ten lines checked within the document at the last scroll position.
        for (int line = top; line < std::min(5000, top + 10); ++line)
            QVERIFY2(shaded.contains(line), qPrintable(QStringLiteral("line %1 at scroll %2").arg(line).arg(value)));
        // Fewer than 500 of 5000 lines: the shading follows the scrolling instead of covering the
        // block.
        QVERIFY(shaded.size() < 500);
    }
}

void ViewTest::changesCarryTheirOrigin_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("origin");
    QTest::newRow("typing") << "type" << int(Origin::Input);
    QTest::newRow("paste") << "paste" << int(Origin::Paste);
    QTest::newRow("undo") << "undo" << int(Origin::Undo);
    QTest::newRow("command") << "command" << int(Origin::Command);
}

void ViewTest::changesCarryTheirOrigin()
{
    QFETCH(QString, how);
    QFETCH(int, origin);
    EditorView view;
    EditorDocument doc(QStringLiteral("um"));
    view.setEditorDocument(&doc);
    view.moveCursor(QTextCursor::End);
    // Typed before the signal is connected, so undo has something to take back and this x is not
    // the change recorded.
    QTest::keyClicks(&view, QStringLiteral("x"));
    // No row expects Other, so a case in which no change is reported fails.
    Origin seen = Origin::Other;
    connect(&doc, &EditorDocument::changed, this, [&](const Change &c) { seen = c.origin; });
    if (how == QLatin1String("type")) {
        QTest::keyClicks(&view, QStringLiteral("y"));
    } else if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(QStringLiteral("z"));
        view.paste();
    } else if (how == QLatin1String("undo")) {
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    } else {
        doc.replace(0, 0, QStringLiteral("#"), Origin::Command);
    }
    QCOMPARE(int(seen), origin);
}

QTEST_MAIN(ViewTest)
#include "tst_view.moc"
