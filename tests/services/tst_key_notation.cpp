/*
 * Checks how key combinations are written for the user. Menu accelerators join their parts with
 * "+" and shortcut keys with "-", but both come out as "Ctrl+S" in general and as bare symbols
 * such as "⌘S" on macOS. The platform is an argument, so both forms are tested on any machine.
 */
#include "services/KeyNotation.h"

#include <QTest>

using namespace ombrel::app;

class KeyNotationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accelerators_data()
    {
        QTest::addColumn<QString>("accelerator");
        QTest::addColumn<bool>("mac");
        QTest::addColumn<QString>("shown");
        QTest::newRow("save here") << "CmdOrCtrl+S" << false << "Ctrl+S";
        QTest::newRow("save on macOS") << "CmdOrCtrl+S" << true << "⌘S";
        QTest::newRow("shift here") << "CmdOrCtrl+Shift+S" << false << "Ctrl+Shift+S";
        QTest::newRow("shift on macOS") << "CmdOrCtrl+Shift+S" << true << "⌘⇧S";
        // Arrow names become signs on both platforms, while modifiers stay words outside macOS.
        QTest::newRow("alt and arrow") << "CmdOrCtrl+Alt+Left" << false << "Ctrl+Alt+←";
        QTest::newRow("alt and arrow on macOS") << "CmdOrCtrl+Alt+Left" << true << "⌘⌥←";
        QTest::newRow("function key") << "Shift+F8" << false << "Shift+F8";
        QTest::newRow("settings comma") << "CmdOrCtrl+," << false << "Ctrl+,";
    }
    void accelerators()
    {
        QFETCH(QString, accelerator);
        QFETCH(bool, mac);
        QFETCH(QString, shown);
        QCOMPARE(displayAccelerator(accelerator, mac), shown);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("mac");
        QTest::addColumn<QString>("shown");
        // These names already carry the platform's modifier, Ctrl or Cmd. Backspace stays a word
        // here and becomes ⌫ on macOS.
        QTest::newRow("backspace here") << "Ctrl-Backspace" << false << "Ctrl+Backspace";
        QTest::newRow("backspace on macOS") << "Cmd-Backspace" << true << "⌘⌫";
        QTest::newRow("alt up") << "Alt-Up" << false << "Alt+↑";
    }
    void shortcuts()
    {
        QFETCH(QString, keys);
        QFETCH(bool, mac);
        QFETCH(QString, shown);
        QCOMPARE(displayKeys(keys, mac), shown);
    }
};

QTEST_GUILESS_MAIN(KeyNotationTest)
#include "tst_key_notation.moc"
