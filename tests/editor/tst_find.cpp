// Find and replace as the surtitler uses it: literal, accents significant,
// decomposed letters found, wrapping, one replacement or all as one edit.
#include "FakeHost.h"
#include "editor/find/FindBar.h"
#include "editor/find/FindMatches.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ombrel::editor;

namespace {

// Tests the search at two levels. The first slots call FindText on plain strings and check counts
// and ranges; the others drive a FindBar over a real view and workspace, built by Fixture, and
// read the outcome from the counter, the selection, the document text and the collected status
// messages. The constant is an e followed by a combining acute accent, two characters that must
// match the single letter é in either direction.
const QString decomposedE = QStringLiteral("e\u0301");

// The order of the members matters: the workspace takes the view and the host by reference, and
// the bar takes the workspace and writes to statuses through its callback. Members are built in
// this order and destroyed in reverse, so whatever is used outlives its user. The callback
// captures this, so a Fixture must not be moved.
struct Fixture {
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    QStringList statuses;
    FindBar bar{ws, [this](const QString &s) { statuses << s; }};

    explicit Fixture(const QString &text)
    {
        view.resize(600, 400);
        NewDocOptions o;
        // The format line is read as part of the file and does not show up in text(), so the tests
        // count offsets from the first character of their own text.
        o.text = QStringLiteral("#% Formato: 2\n\n") + text;
        ws.newDoc(o);
        ws.refresh(true);
    }
    QString text() { return ws.active()->doc->text(); }
    QString selected() { return view.textCursor().selectedText(); }
    void cursorAt(int position)
    {
        // textCursor() returns a copy, so the move takes effect only once the cursor is set back.
        // Without KeepAnchor it also drops any selection.
        QTextCursor c = view.textCursor();
        c.setPosition(position);
        view.setTextCursor(c);
    }
    void search(const QString &q)
    {
        // Opening comes first because it may fill the query from the selected text, which would
        // overwrite a query set earlier. highlightAll is called directly, so that the counter can
        // be read as soon as this returns.
        bar.open();
        bar.query()->setText(q);
        bar.highlightAll();
    }
};

} // namespace

class TestFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("count");
        QTest::newRow("accents count: acao is not ação") << "a ação" << "acao" << false << 0;
        QTest::newRow("upper case finds lower case") << "a ação" << "AÇÃO" << false << 1;
        QTest::newRow("unless Aa is checked") << "a ação" << "AÇÃO" << true << 0;
        QTest::newRow("decomposed query finds the precomposed letter") << "café" << QStringLiteral("caf") + decomposedE
                                                                       << false << 1;
        QTest::newRow("precomposed query finds a decomposed letter") << QStringLiteral("caf") + decomposedE << "café"
                                                                     << false << 1;
        QTest::newRow("e is never found in é") << "café e" << "e" << false << 1;
        // The first four characters are exactly "cafe", so a plain comparison would match; the
        // accent that follows must rule it out.
        QTest::newRow("nor in a decomposed é") << QStringLiteral("caf") + decomposedE << "cafe" << false << 0;
        // After a match the search goes on from its end: 0 to 2 and 2 to 4. Counting overlaps
        // would give 3.
        QTest::newRow("overlaps count once") << "aaaa" << "aa" << false << 2;
        QTest::newRow("empty query") << "abc" << "" << false << 0;
    }
    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, matchCase);
        QFETCH(int, count);
        QCOMPARE(FindText(text, matchCase).all(query).size(), count);
    }

    void rangesAreInTheOriginalText()
    {
        const QString text = QStringLiteral("x") + decomposedE + QStringLiteral("tude étude");
        const QList<TextRange> found = FindText(text, false).all(QStringLiteral("étude"));
        QCOMPARE(found.size(), 2);
        // The query has five letters, but this match takes six characters, 1 to 7, because its é
        // is stored as two. The ranges must refer to the text as given, not to a composed copy, or
        // later edits would hit the wrong place.
        QCOMPARE(text.mid(found[0].from, found[0].to - found[0].from), decomposedE + QStringLiteral("tude"));
        QCOMPARE(text.mid(found[1].from, found[1].to - found[1].from), QStringLiteral("étude"));
    }

    void nextWrapsAndCounts()
    {
        Fixture f(QStringLiteral("Amor\n\nO amor\n\nFim"));
        f.cursorAt(2);
        f.search(QStringLiteral("amor"));
        // With no match selected, the counter shows the total alone. The form "1/2" appears once
        // next() or previous() has selected one.
        QCOMPARE(f.bar.counter()->text(), QStringLiteral("2"));
        f.cursorAt(int(f.text().size()));
        f.bar.next();   // after the last match: the first of the script
        QCOMPARE(f.selected(), QStringLiteral("Amor"));
        QCOMPARE(f.bar.counter()->text(), QStringLiteral("1/2"));
        f.bar.previous();   // before the first: the last
        QCOMPARE(f.bar.counter()->text(), QStringLiteral("2/2"));
        f.search(QStringLiteral("ódio"));
        QCOMPARE(f.bar.counter()->text(), QStringLiteral("0 resultados"));
    }

    void replaceOneThenNext()
    {
        Fixture f(QStringLiteral("sim sim sim"));
        f.search(QStringLiteral("sim"));
        f.bar.replacement()->setText(QStringLiteral("não"));
        // The matches start at 0, 4 and 8. From offset 2 the first replace() only selects the one
        // at 4; the second changes it and selects the one at 8, which has not shifted because
        // "não" is as long as "sim".
        f.cursorAt(2);   // the selection is no match: only moves on
        f.bar.replace();
        QCOMPARE(f.text(), QStringLiteral("sim sim sim"));
        QCOMPARE(f.view.textCursor().selectionStart(), 4);
        f.bar.replace();
        QCOMPARE(f.text(), QStringLiteral("sim não sim"));
        QCOMPARE(f.selected(), QStringLiteral("sim"));
        QCOMPARE(f.view.textCursor().selectionStart(), 8);
    }

    void replaceAllIsOneEdit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        // The replacement goes in literally: the capitals of "Ah" and "AH" are not carried over to
        // "oh".
        QTest::newRow("three") << "Ah, ah! AH" << "oh" << "oh, oh! oh" << "3 substituições";
        QTest::newRow("empty replacement deletes") << "Ah, ah! AH" << "" << ", ! " << "3 substituições";
        QTest::newRow("none") << "nada" << "x" << "nada" << "0 substituições";
    }
    void replaceAllIsOneEdit()
    {
        QFETCH(QString, text);
        QFETCH(QString, with);
        QFETCH(QString, after);
        QFETCH(QString, status);
        Fixture f(text);
        f.search(QStringLiteral("ah"));
        f.bar.replacement()->setText(with);
        f.bar.replaceAll();
        QCOMPARE(f.text(), after);
        QCOMPARE(f.statuses.last(), status);
        // A single undo must bring back all the replacements. In the row without a match there is
        // nothing to undo, and the loaded script must stay as it is.
        f.view.undoEdit();
        QCOMPARE(f.text(), text);
    }

    // A search text pasted by mistake, longer than the script.
    void aHugeSearchText()
    {
        Fixture f(QStringLiteral("Amor\n\nFim"));
        f.search(QString(10000, QLatin1Char('a')));
        QCOMPARE(f.bar.counter()->text(), QStringLiteral("0 resultados"));
        // Stepping and replacing are called with no match at all; neither may change the text.
        f.bar.next();
        f.bar.replacement()->setText(QStringLiteral("x"));
        f.bar.replaceAll();
        QCOMPARE(f.text(), QStringLiteral("Amor\n\nFim"));
        QCOMPARE(f.statuses.last(), QStringLiteral("0 substituições"));
    }

    void openTakesAOneLineSelection()
    {
        Fixture f(QStringLiteral("Uma linha\nOutra"));
        QTextCursor c = f.view.textCursor();
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        f.view.setTextCursor(c);
        f.bar.open();
        QCOMPARE(f.bar.query()->text(), QStringLiteral("Uma"));
        f.bar.close();
        c.setPosition(0);
        // "Uma linha" ends at 9 and "Outra" starts at 10, so 12 lies in the second line. Such a
        // selection is not taken over, and the query keeps "Uma" from the first opening.
        c.setPosition(12, QTextCursor::KeepAnchor);   // over two lines
        f.view.setTextCursor(c);
        f.bar.open();
        QCOMPARE(f.bar.query()->text(), QStringLiteral("Uma"));
        // The key goes to the query field, where the typing happens. Closing must also clear the
        // counter.
        QTest::keyClick(f.bar.query(), Qt::Key_Escape);
        QVERIFY(!f.bar.isOpen());
        QVERIFY(f.bar.counter()->text().isEmpty());
    }
};

// QTEST_MAIN creates the application object before the slots run; the view and the bar are widgets
// and cannot be built without it.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
