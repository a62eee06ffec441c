// Restoring a version into a tab: one change that undo and redo take back
// and forth with its numbers, written out again as the version was.
#include "FakeHost.h"

#include "editor/text/EditorDocument.h"
#include "editor/text/EditorView.h"
#include "editor/versions/RestoreVersion.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/ScriptFile.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// "line:value" of the live anchors of `sort`.
QString numbers(Tab &tab, script::NumSort sort)
{
    // Lines count from 0, so "0:1 2:3" means number 1 on the first line and number 3 on the third.
    QStringList out;
    // The range includes both ends, hence the last line is lineCount() - 1. Stale anchors are
    // skipped, as they no longer stand for a number in use.
    for (const script::Anchor &a : tab.anchors->anchorsOn(sort, 0, tab.doc->lineCount() - 1))
        if (!a.stale)
            out << QStringLiteral("%1:%2").arg(a.line).arg(a.value);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestRestoreVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoreUndoRedo_data();
    void restoreUndoRedo();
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
    // The visible text is the same on both sides, so undo and redo must restore the numbers even
    // though no letter changes.
    QTest::newRow("other numbers")
        << meta + "#@1\nUm\n\n#@2\nDois\n" << meta + "#@7\nUm\n\n#@8\nDois\n" << "0:7 2:8" << "0:1 2:2" << true;
    QTest::newRow("fewer surtitles")
        << meta + "#@1\nUm\n\n#@2\nDois\n" << meta + "#@1\nUm\n" << "0:1" << "0:1 2:2" << true;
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
    // Taken from the document and not from the stored text, because the number lines are stripped
    // when the tab is opened.
    const QString before = tab.doc->text();
    QCOMPARE(numbers(tab, script::NumSort::Focon), currentFocon);
    // The tab starts clean, so the dirty state checked later can only come from the restore.
    QVERIFY(!tab.isDirty());

    restoreStoredText(tab, version);
    ws.refresh(true);
    QCOMPARE(tab.doc->text(), script::readScriptText(version).text);
    QCOMPARE(numbers(tab, script::NumSort::Focon), restoredFocon);
    QVERIFY(tab.isDirty());
    if (writtenBack)
        QCOMPARE(files::serialize(tab.file, tab.doc->text(), *tab.anchors), version);

    // A single undo has to bring back both text and numbers, which shows that the restore is one
    // step in the history.
    tab.doc->undo();
    ws.refresh(true);
    QCOMPARE(tab.doc->text(), before);
    QCOMPARE(numbers(tab, script::NumSort::Focon), currentFocon);

    tab.doc->redo();
    ws.refresh(true);
    QCOMPARE(tab.doc->text(), script::readScriptText(version).text);
    QCOMPARE(numbers(tab, script::NumSort::Focon), restoredFocon);
}

QTEST_MAIN(TestRestoreVersion)
#include "tst_restore_version.moc"
