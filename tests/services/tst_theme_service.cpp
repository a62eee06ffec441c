/*
 * Checks how a stored or chosen theme becomes colours across the whole application. Each test
 * fills a memory store, builds Settings on it and then the theme service, and reads the result
 * from the service, the application palette or the widgets. Those palettes and the style are
 * shared by the process, so every test creates a new service to apply its own. Changes of the
 * system appearance come in either through a direct setter or through a probe that the service
 * reads when a window event arrives.
 */
#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/widgets/AppStyle.h"
#include "services/widgets/ThemeService.h"

#include "JsonCompare.h"
#include "MemoryStore.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace ombrel;
using namespace ombrel::app;

Q_DECLARE_METATYPE(ombrel::Json)

class ThemeServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Removes the variable before the first service is built, so that a value inherited from the
    // shell cannot reach the tests.
    void initTestCase() { qunsetenv("OMBREL_APPEARANCE"); }

    void appliedAtCreation_data()
    {
        QTest::addColumn<Json>("stored");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("accent");
        QTest::newRow("dark carmen") << Json{{"theme", "dark"}, {"accent", "carmen"}} << "#141312" << "#e0798a";
        QTest::newRow("light, accent xyz is olive") << Json{{"theme", "light"}, {"accent", "xyz"}} << "#f4f2ee"
                                                    << "#6f6b1c";
        QTest::newRow("no accent is olive") << Json{{"theme", "light"}} << "#f4f2ee" << "#6f6b1c";
    }
    void appliedAtCreation()
    {
        QFETCH(Json, stored);
        QFETCH(QString, window);
        QFETCH(QString, accent);
        MemoryStore store;
        store.values["settings"] = stored;
        // The store is filled first and no setter is called afterwards, so the colours compared
        // below come from construction alone.
        Settings settings(store, {});
        ThemeService theme(settings, nullptr);
        QCOMPARE(QApplication::palette().color(QPalette::Window).name(), window);
        QCOMPARE(theme.palette()[Token::acc].name(), accent);
        // The accent must be the same in the service, the application style and the global
        // palette, or parts of the window would be painted in different colours. The cast also
        // requires the installed style to be an AppStyle.
        QCOMPARE(qobject_cast<AppStyle *>(QApplication::style())->tokens()[Token::acc].name(), accent);
        QCOMPARE(currentPalette()[Token::acc].name(), accent);
    }

    // A disabled item must look it: the style sheet leaves the text colours
    // of each state to the palette, where a disabled one is muted.
    void disabledTextIsMuted_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void disabledTextIsMuted()
    {
        QFETCH(QString, theme);
        MemoryStore store;
        store.values["settings"] = Json{{"theme", theme.toStdString()}};
        Settings settings(store, {});
        ThemeService service(settings, nullptr);
        QWidget window;
        auto *on = new QLabel(QStringLiteral("Cortar"), &window);
        auto *off = new QLabel(QStringLiteral("Desfazer"), &window);
        off->setEnabled(false);
        // Polishing applies the style to the window and its children without showing them. The
        // label palettes are read only after it.
        window.ensurePolished();
        const Palette &p = service.palette();
        QCOMPARE(on->palette().color(QPalette::Active, QPalette::WindowText), p[Token::fg]);
        QCOMPARE(off->palette().color(QPalette::Disabled, QPalette::WindowText), p[Token::mut]);
        QCOMPARE(off->palette().color(QPalette::Disabled, QPalette::Text), p[Token::mut]);
    }

    void autoFollowsTheSystem()
    {
        MemoryStore store;
        Settings settings(store, {});
        ThemeService theme(settings, nullptr);
        // Fixes the starting point, since the machine running the tests may itself be dark. With
        // nothing stored the theme follows the system.
        theme.setSystemDark(false);
        QCOMPARE(theme.palette().tone(), Tone::Light);
        QSignalSpy changed(&theme, &ThemeService::paletteChanged);
        theme.setSystemDark(true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#141312"));
        theme.setTheme(ThemeChoice::Light);
        // Both directions are tried, ending on dark, where a theme still following the system
        // would give the dark tone.
        theme.setSystemDark(false);
        theme.setSystemDark(true); // a forced theme ignores the system
        QCOMPARE(theme.palette().tone(), Tone::Light);
    }

    void systemAppearanceAnnouncedToAWindow_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("auto turns dark") << "auto" << true;
        QTest::newRow("light stays light") << "light" << false;
    }
    void systemAppearanceAnnouncedToAWindow()
    {
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        MemoryStore store;
        store.values["settings"] = Json{{"theme", theme.toStdString()}};
        Settings settings(store, {});
        ThemeService service(settings, nullptr);
        service.setSystemDark(false);
        bool systemDark = false;
        // The probe holds a reference, so setting the variable later changes its answer without
        // telling the service. It starts at false, in step with the setter above, so showing the
        // window brings no change of its own.
        service.setSystemProbe([&systemDark] { return systemDark; });
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changed(&service, &ThemeService::paletteChanged);
        systemDark = true;
        // What the platform sends to each top-level window when the appearance changes.
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window.windowHandle(), &change);
        // The system value is recorded even when the chosen theme is light; it is the tone that
        // stays. The event was delivered synchronously, so no waiting is needed.
        QCOMPARE(service.systemDark(), true);
        QCOMPARE(service.palette().tone(), dark ? Tone::Dark : Tone::Light);
        QCOMPARE(changed.size(), dark ? 1 : 0); // applying our palette does not announce again
        QCoreApplication::sendEvent(&window, &change); // the widget hears it too: nothing new
        QCOMPARE(changed.size(), dark ? 1 : 0);
    }

    void setThemeStoresSavesAndTells()
    {
        MemoryStore store;
        Settings settings(store, {});
        StatusMessage status;
        ThemeService theme(settings, &status);
        QSignalSpy chosen(&theme, &ThemeService::themeChosen);
        theme.setTheme(ThemeChoice::Dark);
        // The value is already in the store when setTheme returns, with no event loop run in
        // between.
        JSON_COMPARE(store.values["settings"]["theme"], Json("dark"));
        QCOMPARE(status.text(), QStringLiteral("Tema: escuro"));
        theme.setTheme(ThemeChoice::Auto);
        QCOMPARE(status.text(), QStringLiteral("Tema: automático"));
        // One signal for each of the two theme choices, counted before the accent is touched.
        QCOMPARE(chosen.size(), 2);
        theme.setAccent("carmen");
        JSON_COMPARE(store.values["settings"]["accent"], Json("carmen"));
        QCOMPARE(theme.accent(), Accent::Carmen);
    }
};

// Widgets, styles and palettes need a full QApplication, which this macro creates.
QTEST_MAIN(ThemeServiceTest)
#include "tst_theme_service.moc"
