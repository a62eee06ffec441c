/*
 * Works the settings dialog as a user would, with keys and clicks on fields found by object name.
 * Accepting it, by the OK button or by Return, carries the choices to Settings, to the stored
 * "settings" record and to the theme, while Escape leaves all three alone. Each test starts from
 * the fresh store, services and visible host window that init() builds, and cleanup() takes them
 * down in reverse order.
 */
#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/SettingsDialog.h"
#include "services/widgets/ThemeService.h"

#include "JsonCompare.h"
#include "MemoryStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ombrel;
using namespace ombrel::app;

class SettingsDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> host;
    std::unique_ptr<Dialogs> dialogs;
    MemoryStore store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<StatusMessage> status;
    std::unique_ptr<ThemeService> theme;

private Q_SLOTS:
    void init()
    {
        // Set before ThemeService is built, so the colour checked later does not depend on whether
        // the desktop is light or dark.
        qputenv("OMBREL_APPEARANCE", "light");
        // Emptied before Settings is built on it, or values saved by the previous test would be
        // loaded again.
        store = MemoryStore();
        settings = std::make_unique<Settings>(store, ProfileSteps{});
        status = std::make_unique<StatusMessage>();
        theme = std::make_unique<ThemeService>(*settings, status.get());
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        host->show();
        // Focus and key events need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        dialogs = std::make_unique<Dialogs>(*host);
    }
    void cleanup()
    {
        // The dialogs were built on the host, and the theme on the settings and the status, so
        // each user goes before what it uses.
        dialogs.reset();
        host.reset();
        theme.reset();
        status.reset();
        settings.reset();
    }

    void letterSize_data()
    {
        // Sizes run from 10 to 28, and a number outside moves to the nearer end: 4 becomes 10 and
        // 40 becomes 28. Zero and an empty field mean the default of 15 instead.
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("font");
        QTest::newRow("zero gives 15") << "0" << 15;
        QTest::newRow("empty gives 15") << "" << 15;
        QTest::newRow("a size in range") << "20" << 20;
        QTest::newRow("below the range") << "4" << 10;
        QTest::newRow("above the range") << "40" << 28;
    }
    void letterSize()
    {
        QFETCH(QString, entered);
        QFETCH(int, font);
        bool applied = false;
        DialogLayer *layer = openSettingsDialog(*dialogs, *settings, *theme, [&applied] { applied = true; });
        auto *field = layer->findChild<QLineEdit *>("sFont");
        field->setFocus();
        // The field already shows a size; with it selected, typing replaces it instead of adding
        // digits. The empty case needs a real key press, since typing no characters would change
        // nothing.
        field->selectAll();
        if (entered.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, entered);
        // Leaving the field shows the size OK applies.
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->text(), QString::number(font));
        layer->findChild<QPushButton *>("sOk")->click();
        QCOMPARE(settings->editorFontSize(), font);
        JSON_COMPARE(store.values["settings"]["font"], Json(font));
        QVERIFY(applied);
        // Closing may finish only after the event loop has run, so this waits instead of checking
        // once.
        QTRY_VERIFY(!dialogs->anyOpen());
    }

    void okAppliesEverything()
    {
        DialogLayer *layer = openSettingsDialog(*dialogs, *settings, *theme);
        QCOMPARE(layer->findChild<QComboBox *>("sAccent")->currentText(), QStringLiteral("Ombrel (verde-azeitona)"));
        layer->findChild<QCheckBox *>("sQuotes")->setChecked(false);
        layer->findChild<QComboBox *>("sAccent")->setCurrentIndex(1);
        // Return in the size field accepts the dialog just as the OK button does.
        QTest::keyClick(layer->findChild<QLineEdit *>("sFont"), Qt::Key_Return);
        JSON_COMPARE(store.values["settings"]["quotes"], Json(false));
        // Never touched in the dialog: the stored record also holds the settings that kept their
        // defaults.
        JSON_COMPARE(store.values["settings"]["trim"], Json(true));
        JSON_COMPARE(store.values["settings"]["accent"], Json("carmen"));
        QCOMPARE(theme->palette()[Token::acc].name(), QStringLiteral("#8b1e2d"));
    }

    void escapeDiscards()
    {
        // Counted after init(), so writes made while setting up do not matter.
        const int writes = store.writes;
        DialogLayer *layer = openSettingsDialog(*dialogs, *settings, *theme);
        layer->findChild<QLineEdit *>("sFont")->setText("22");
        layer->findChild<QComboBox *>("sAccent")->setCurrentIndex(1);
        // Sent to whichever widget has the focus, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialogs->anyOpen());
        QCOMPARE(store.writes, writes);
        QCOMPARE(settings->editorFontSize(), 15);
        QCOMPARE(theme->accent(), Accent::Ombrel);
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "tst_settings_dialog.moc"
