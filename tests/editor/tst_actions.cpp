/*
 * Checks three parts of the editor's actions: matching a key press to an accelerator text,
 * deciding whether an action is enabled, and marking the Alt letters of menu titles. These run
 * from data tables, one row per case. The guard test instead walks one ActionGuard through a
 * sequence on a clock it moves by hand, so its steps depend on their order.
 */
#include "editor/actions/ActionGuard.h"
#include "editor/actions/ActionTable.h"

#include <QTest>

using namespace ombrel::editor;

// Lets the modifier flags travel through QVariant, which the test data tables need for a column of
// this type.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class ActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accelerators_data();
    void accelerators();
    void guardLetsOnePressRunOnce();
    void enabling_data();
    void enabling();
    void menuTitlesGetDistinctAltLetters_data();
    void menuTitlesGetDistinctAltLetters();
};

void ActionsTest::accelerators_data()
{
    QTest::addColumn<QString>("accelerator");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("mac");
    QTest::addColumn<bool>("match");
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("ctrl s") << "CmdOrCtrl+S" << int(Qt::Key_S) << ctrl << false << true;
    // Modifiers must match exactly: Ctrl+Shift+S does not count as Ctrl+S, or it would trigger the
    // plain action too.
    QTest::newRow("extra shift refused") << "CmdOrCtrl+S" << int(Qt::Key_S) << (ctrl | Qt::ShiftModifier) << false << false;
    QTest::newRow("shift wanted") << "CmdOrCtrl+Shift+S" << int(Qt::Key_S) << (ctrl | Qt::ShiftModifier) << false << true;
    // Qt has two codes, Key_Return for the main key and Key_Enter for the keypad; this row covers
    // the keypad one.
    QTest::newRow("enter matches keypad enter") << "CmdOrCtrl+Enter" << int(Qt::Key_Enter) << ctrl << false << true;
    QTest::newRow("arrows") << "CmdOrCtrl+Alt+Left" << int(Qt::Key_Left) << (ctrl | Qt::AltModifier) << false << true;
    QTest::newRow("comma") << "CmdOrCtrl+," << int(Qt::Key_Comma) << ctrl << false << true;
    QTest::newRow("function key") << "Shift+F8" << int(Qt::Key_F8) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true;
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier.
    // That is why ctrl matches CmdOrCtrl here, while the next row, with MetaModifier, does not.
    QTest::newRow("command on mac") << "CmdOrCtrl+B" << int(Qt::Key_B) << ctrl << true << true;
    QTest::newRow("control on mac is not command") << "CmdOrCtrl+B" << int(Qt::Key_B)
                                                   << Qt::KeyboardModifiers(Qt::MetaModifier) << true << false;
    // A plain "Ctrl" means the physical Control key, so on a Mac it has to match MetaModifier.
    QTest::newRow("Ctrl stays Ctrl on mac") << "Ctrl+Tab" << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::MetaModifier) << true << true;
}

void ActionsTest::accelerators()
{
    QFETCH(QString, accelerator);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, mac);
    QFETCH(bool, match);
    QCOMPARE(matchesAccelerator({key, mods}, accelerator, mac), match);
}

// Follows one shortcut that can arrive by two routes, as a key press and as a menu run. The clock
// goes 1000, 1050, 2050, 2150, 2550.
void ActionsTest::guardLetsOnePressRunOnce()
{
    qint64 now = 1000;
    // The clock reads now by reference, so adding to the variable moves time for the guard. The
    // second function gives an action's accelerator, which is how the guard links the id "save" to
    // Ctrl+S.
    ActionGuard guard([&] { return now; }, [](const QString &id) {
        return id == QLatin1String("save") ? QStringLiteral("CmdOrCtrl+S") : QString();
    });
    const KeyPress ctrlS{Qt::Key_S, Qt::ControlModifier};
    // The window's key handling ran it first: the menu's run gives way.
    QVERIFY(guard.keyPress(ctrlS));
    // Tells the guard that the press was acted on; the menu run 50 later is refused because of it.
    guard.keyHandled();
    now += 50;
    QVERIFY(!guard.mayRun(QStringLiteral("save")));
    // The menu ran it first: the key press is stopped.
    now += 1000;
    // At 2050 the key handled at 1000 is long past, so the menu may run.
    QVERIFY(guard.mayRun(QStringLiteral("save")));
    now += 100;
    QVERIFY(!guard.keyPress(ctrlS));
    // Later presses go through again.
    now += 400;
    // At 2550 the menu run of 2050 is 500 old and no longer stops the key.
    QVERIFY(guard.keyPress(ctrlS));
    // The press just let through was not reported with keyHandled, so it does not hold the menu
    // back.
    QVERIFY(guard.mayRun(QStringLiteral("save")));
}

void ActionsTest::enabling_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("presenting");
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<bool>("docOpen");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("save on the welcome screen") << "save" << false << false << false << false;
    // Importing works the other way round from saving: it is offered with no script open and
    // refused once one is.
    QTest::newRow("import on the welcome screen") << "importPptx" << false << false << false << true;
    QTest::newRow("save with a script") << "save" << false << false << true << true;
    QTest::newRow("import with a script") << "importPptx" << false << false << true << false;
    // The grid needs test mode as well as a running presentation; the next row differs in testMode
    // alone.
    QTest::newRow("grid without test mode") << "projTest" << true << false << true << false;
    QTest::newRow("grid in test mode") << "projTest" << true << true << true << true;
    QTest::newRow("split while presenting") << "split" << true << false << true << false;
    QTest::newRow("settings while presenting") << "settings" << true << false << true << true;
    QTest::newRow("test mode outside a presentation") << "projTestMode" << false << false << true << false;
}

void ActionsTest::enabling()
{
    QFETCH(QString, id);
    QFETCH(bool, presenting);
    QFETCH(bool, testMode);
    QFETCH(bool, docOpen);
    QFETCH(bool, enabled);
    MenuState s;
    s.presenting = presenting;
    s.testMode = testMode;
    s.docOpen = docOpen;
    QCOMPARE(actionEnabled(id, s), enabled);
}

void ActionsTest::menuTitlesGetDistinctAltLetters_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("the editor's bar") << QStringList{"Ficheiro", "Editar", "Legenda", "Ver", "Ajuda"}
                                      << QStringList{"&Ficheiro", "&Editar", "&Legenda", "&Ver", "&Ajuda"};
    // "Projeção" takes P, so "Perfil" moves on to its second letter, e.
    QTest::newRow("first letter taken: the next free one")
        << QStringList{"Projeção", "Perfil", "Ver"} << QStringList{"&Projeção", "P&erfil", "&Ver"};
    QTest::newRow("letters compared without case") << QStringList{"ab", "Ba"} << QStringList{"&ab", "&Ba"};
    // A literal ampersand is doubled, since a single one would mark a letter. The second title
    // stays unmarked because "A" and "a" count as the same letter.
    QTest::newRow("an ampersand stays visible") << QStringList{"A & B", "a"} << QStringList{"&A && B", "a"};
    // The first two titles use up a and b, so the third is returned without a mark rather than
    // sharing a letter.
    QTest::newRow("nothing left to take") << QStringList{"ab", "ba", "ab"} << QStringList{"&ab", "&ba", "ab"};
}

void ActionsTest::menuTitlesGetDistinctAltLetters()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, marked);
    QCOMPARE(ActionTable::withMnemonics(titles), marked);
}

QTEST_MAIN(ActionsTest)
#include "tst_actions.moc"
