// Restoring a version into a tab: one change that undo and redo take back
// and forth with its numbers, written out again as the version was.
#include "FakeHost.h"

#include "editor/text/EditorDocument.h"
#include "editor/text/EditorView.h"
#include "editor/versions/RestoreVersion.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/ScriptFile.h"
#include "script/Numbering.h"

#include <QKeyCombination>
#include <QTest>
#include <QTextBlock>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// "line:value" of the live anchors of `sort`.
QString numbers(Tab &tab, script::NumSort sort)
{
    // Reads the anchors themselves, not the blocks, so it shows which line each recorded number
    // hangs on. The line range includes both ends. It does not refresh; the caller does where that
    // matters.
    QStringList out;
    for (const script::Anchor &a : tab.anchors->anchorsOn(sort, 0, tab.doc->lineCount() - 1))
        if (!a.stale)
            out << QStringLiteral("%1:%2").arg(a.line).arg(a.value);
    return out.join(QLatin1Char(' '));
}

// Numbers of the numbered blocks as the numbering in use shows them.
QString shownNumbers(Workspace &ws, Tab &tab)
{
    // Brings the blocks in line with the present text and meta state before they are read.
    ws.refresh(true);
    QStringList out;
    // Each number is labelled with the first raw line of its block, as in "Um=22 Dois=346". The
    // numbering is asked of `tab.file` on each call, so an undo that brings back another numbering
    // shows here.
    for (const script::Block &b : tab.blocks)
        if (b.numbered())
            out << b.raw.first() + QLatin1Char('=') + script::displayNumber(b, script::numberingInUse(tab.file));
    return out.join(QLatin1Char(' '));
}

struct Opened {
    // The order of these members matters: the workspace is built on the view and the host, so they
    // come first and are destroyed after it. `tab` points to the tab that `newDoc` returns by
    // reference.
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    Tab *tab = nullptr;

    explicit Opened(const QString &stored)
    {
        view.resize(600, 400);
        NewDocOptions options;
        options.name = QStringLiteral("Tosca.ombrel");
        options.text = stored;
        // A fixed line ending, so that `saved()` can be compared character by character with the
        // stored text on every platform.
        options.eol = QStringLiteral("\n");
        tab = &ws.newDoc(options);
    }
    // Puts the stored form together from the three parts a restore touches: meta state, text and
    // anchors. If undo missed one of them, it would show here.
    QString saved() { return files::serialize(tab->file, tab->doc->text(), *tab->anchors); }
    // Goes through the view's key handling instead of calling the document, so what the view does
    // around an undo is tested too.
    void key(QKeyCombination k) { QTest::keyClick(&view, k.key(), k.keyboardModifiers()); }
};

} // namespace

class TestRestoreVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoreUndoRedo_data();
    void restoreUndoRedo();
    void undoAndRedoBringBackTheMetaState_data();
    void undoAndRedoBringBackTheMetaState();
    void undoOfARestoreKeepsThePlace();
};

void TestRestoreVersion::restoreUndoRedo_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("restoredFocon");
    QTest::addColumn<QString>("currentFocon");
    QTest::addColumn<bool>("writtenBack");
    const QString meta = QStringLiteral("#% Formato: 2\n#% Numeração: FOCON\n\n");
    QTest::newRow("numbers move with their surtitles")
        << meta + "#@1\nUm\n\n#@3\nDois\n" << meta + "#@1\nUm\n\n#@2\nnovo\n\n#@3\nDois\n" << "0:1 2:2 4:3"
        << "0:1 2:3" << true;
    QTest::newRow("other numbers")
        << meta + "#@1\nUm\n\n#@2\nDois\n" << meta + "#@7\nUm\n\n#@8\nDois\n" << "0:7 2:8" << "0:1 2:2" << true;
    QTest::newRow("fewer surtitles")
        << meta + "#@1\nUm\n\n#@2\nDois\n" << meta + "#@1\nUm\n" << "0:1" << "0:1 2:2" << true;
    QTest::newRow("a surtitle more at the start")
        << meta + "#@5\nUm\n\n#@6\nDois\n" << meta + "#@1\nZero\n\n#@5\nUm\n\n#@6\nDois\n" << "0:1 2:5 4:6"
        << "0:5 2:6" << true;
    QTest::newRow("no line in common")
        << meta + "#@1\nUm\n\n#@2\nDois\n" << meta + "#@1\nOutro\n" << "0:1" << "0:1 2:2" << true;
    // Neither text ends in a line break here, and this is the row where the written form is not
    // compared.
    QTest::newRow("the last line other")
        << meta + "#@1\nUm\n\n#@2\nDois" << meta + "#@1\nUm\n\n#@2\nTrês" << "0:1 2:2" << "0:1 2:2" << false;
    // The saved meta marker stays: the restored text is written with the
    // version's meta section, and the tab is dirty for it.
    QTest::newRow("other meta section")
        << meta + "#@1\nUm\n" << "#% Formato: 2\n#% Numeração: FOCON\n#% Partitura: p.pdf\n\n#@1\nUm\n" << "0:1"
        << "0:1" << true;
}

void TestRestoreVersion::restoreUndoRedo()
{
    QFETCH(QString, current);
    QFETCH(QString, version);
    QFETCH(QString, restoredFocon);
    QFETCH(QString, currentFocon);
    QFETCH(bool, writtenBack);
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    NewDocOptions options;
    options.name = QStringLiteral("Tosca.ombrel");
    options.text = current;
    options.eol = QStringLiteral("\n");
    Tab &tab = ws.newDoc(options);
    const QString before = tab.doc->text();
    // Checks the starting point first: without these numbers and a clean tab, the comparisons
    // after undo would prove nothing.
    QCOMPARE(numbers(tab, script::NumSort::Focon), currentFocon);
    QVERIFY(!tab.isDirty());

    restoreStoredText(tab, version);
    ws.refresh(true);
    // `readScriptText` gives the version's text without its meta section and marks, which is what
    // the tab's document holds.
    QCOMPARE(tab.doc->text(), script::readScriptText(version).text);
    QCOMPARE(numbers(tab, script::NumSort::Focon), restoredFocon);
    QVERIFY(tab.isDirty());
    if (writtenBack)
        QCOMPARE(files::serialize(tab.file, tab.doc->text(), *tab.anchors), version);

    // A single undo has to bring back both text and numbers, so the whole restore must be one step
    // in the history, however many lines it changed.
    tab.doc->undo();
    ws.refresh(true);
    QCOMPARE(tab.doc->text(), before);
    QCOMPARE(numbers(tab, script::NumSort::Focon), currentFocon);

    tab.doc->redo();
    ws.refresh(true);
    QCOMPARE(tab.doc->text(), script::readScriptText(version).text);
    QCOMPARE(numbers(tab, script::NumSort::Focon), restoredFocon);
}

void TestRestoreVersion::undoAndRedoBringBackTheMetaState_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("currentNumbers");
    QTest::addColumn<QString>("versionNumbers");
    // Recorded numbers that position alone would not give (22 would be 5).
    QTest::newRow("5-by-5 numbers of a marked score, version not marked")
        << "#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n#%22\nUm\n\n#%346\nDois\n"
        << "#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n\nDois\n"
        << "Um=22 Dois=346" << "Um=5 Dois=10";
    QTest::newRow("FOCON numbers in use, version numbered 5 by 5 without them")
        << "#% Formato: 2\n#% Numeração: FOCON\n\n#@7\nUm\n\n#@9\nDois\n"
        << "#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n\nDois\n"
        << "Um=7 Dois=9" << "Um=5 Dois=10";
    // The current side records both sorts of number, but its meta section says 5 by 5, so 22 and
    // 346 show, not 7 and 9. The version switches to FOCON, and its own 3 and 4 must show instead.
    QTest::newRow("FOCON and a marked score, version with FOCON only")
        << "#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n#@7\n#%22\nUm\n\n#@9\n#%346\nDois\n"
        << "#% Formato: 2\n#% Numeração: FOCON\n\n#@3\nUm\n\n#@4\nDois\n"
        << "Um=22 Dois=346" << "Um=3 Dois=4";
    // "Meio" takes 10 and pushes "Dois" to 15. Undo has to remove the block and give "Dois" its
    // recorded 346 again.
    QTest::newRow("texts differ as well")
        << "#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n#%22\nUm\n\n#%346\nDois\n"
        << "#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n\nMeio\n\nDois\n"
        << "Um=22 Dois=346" << "Um=5 Meio=10 Dois=15";
}

void TestRestoreVersion::undoAndRedoBringBackTheMetaState()
{
    QFETCH(QString, current);
    QFETCH(QString, version);
    QFETCH(QString, currentNumbers);
    QFETCH(QString, versionNumbers);
    Opened o(current);
    Tab &tab = *o.tab;
    QCOMPARE(shownNumbers(o.ws, tab), currentNumbers);
    // The script must be written out exactly as it was read before anything changes, or the later
    // comparisons with `current` could not hold.
    QCOMPARE(o.saved(), current);
    // A copy, because `tab` is a reference to the live tab, whose file state the restore replaces.
    const script::FileState opened = tab.file;

    restoreStoredText(tab, version);
    QCOMPARE(shownNumbers(o.ws, tab), versionNumbers);
    QCOMPARE(o.saved(), version);

    // Twice over, so that the numbers given at each refresh cost neither side its own.
    for (int round = 0; round < 2; ++round) {
        o.key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
        QCOMPARE(shownNumbers(o.ws, tab), currentNumbers);
        QCOMPARE(tab.file.metaRaw, opened.metaRaw);
        QCOMPARE(tab.file.hasFocon, opened.hasFocon);
        QCOMPARE(tab.file.hasScore, opened.hasScore);
        QCOMPARE(script::scoreMarked(tab.file), script::scoreMarked(opened));
        QCOMPARE(script::numberingInUse(tab.file), script::numberingInUse(opened));
        QCOMPARE(o.saved(), current);
        // Undoing back to the opened state makes the tab clean again, and the redo below makes it
        // dirty. The mark follows the place in the history, not the fact that something was
        // edited.
        QVERIFY(!tab.isDirty());

        o.key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
        QCOMPARE(shownNumbers(o.ws, tab), versionNumbers);
        QCOMPARE(o.saved(), version);
        QVERIFY(tab.isDirty());
    }
}

void TestRestoreVersion::undoOfARestoreKeepsThePlace()
{
    QString script = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n");
    for (int i = 1; i <= 40; ++i)
        script += QStringLiteral("Legenda %1\n\n").arg(i);
    QString version = script;
    version.replace(QStringLiteral("Legenda 30\n"), QStringLiteral("Legenda trinta\n"));
    Opened o(script);
    o.view.show();
    o.view.setTextCursor(QTextCursor(o.tab->doc->block(3)));

    restoreStoredText(*o.tab, version);
    o.ws.refresh(true);
    o.key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    o.ws.refresh(true);
    QCOMPARE(o.view.textCursor().block().text(), QStringLiteral("Legenda 30"));
    // The rectangle is compared with the viewport's own height, so this asks that the whole line
    // be visible, not just that the cursor be on it.
    const QRectF shown = o.view.lineRect(o.view.textCursor().block());
    QVERIFY(shown.top() >= 0 && shown.bottom() <= o.view.viewport()->height());
    o.key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(o.view.textCursor().block().text(), QStringLiteral("Legenda trinta"));
}

QTEST_MAIN(TestRestoreVersion)
#include "tst_restore_version.moc"
