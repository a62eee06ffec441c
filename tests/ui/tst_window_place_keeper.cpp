// The main window's place, kept on a real top-level window.
#include "services/Json.h"
#include "services/SettingsStore.h"
#include "app/WindowPlaceKeeper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// A window with a keeper over a store of its own; nothing stored yet.
struct Kept {
    Kept()
    {
        window.setGeometry(40, 50, 400, 300);
    }
    // Null stands for "never saved", which lets the tests tell an absent place from a stored one.
    Json stored() const { return store.get("window", nullptr); }
    // Recording starts only once the window is exposed, so moves and resizes made while it is
    // being shown are not taken for the user's.
    void showRecording()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        keeper.startRecording();
    }

    // The order matters: the store needs the folder's path, and the keeper refers to the window
    // and the store, so it is built last and destroyed first.
    QTemporaryDir data;
    SettingsStore store{data.path()};
    QWidget window;
    WindowPlaceKeeper keeper{window, store};
};

} // namespace

class WindowPlaceKeeperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedOnlyAfterTheQuietTime()
    {
        Kept k;
        k.showRecording();
        k.window.move(60, 70);
        QTest::qWait(250);
        k.window.move(80, 90); // inside the quiet time: the wait starts again
        QTest::qWait(250);
        // By now 500 ms have passed since the first move but only 250 since the second. This tells
        // a restarted wait from one that kept running only while `quietMs` lies between those two
        // figures.
        QVERIFY(k.stored().is_null());
        QTRY_VERIFY(!k.stored().is_null());
        const Json saved = k.stored();
        // The defaults here and below differ from the expected values, so a missing key fails.
        QCOMPARE(saved.value("x", -1.0), 80.0);
        QCOMPARE(saved.value("y", -1.0), 90.0);
        QCOMPARE(saved.value("w", -1.0), 400.0);
        QCOMPARE(saved.value("h", -1.0), 300.0);
        QCOMPARE(saved.value("max", true), false);
    }

    void nothingSavedBeforeRecordingStarts()
    {
        Kept k;
        k.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k.window));
        k.window.move(60, 70);
        QTest::qWait(WindowPlaceKeeper::quietMs * 2);
        QVERIFY(k.stored().is_null());
    }

    void maximisedKeepsTheEarlierNormalPlace()
    {
        Kept k;
        // Differs from the window's own 400 by 300, so the result shows whether the stored place
        // was kept or overwritten. It also gives `value()` an object to read from the start.
        k.store.set("window", Json{{"x", 30}, {"y", 40}, {"w", 640}, {"h", 480}, {"max", false}});
        k.showRecording();
        k.window.showMaximized();
        QTRY_COMPARE(k.stored().value("max", false), true);
        // Compared as text, so the keys must keep their order and the numbers must stay integers;
        // only `max` may change.
        QCOMPARE(k.stored().dump(), std::string(R"({"x":30,"y":40,"w":640,"h":480,"max":true})"));

        k.window.showNormal();
        QTRY_COMPARE(k.stored().value("max", true), false);
        // Back to normal, the width saved is the window's own again and no longer the seeded 640.
        QCOMPARE(k.stored().value("w", 0.0), double(k.window.width()));
    }

    void restore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("expected"); // null: the window keeps its place
        QTest::addColumn<bool>("maximised");
        // Read at run time, so the row cut to the monitor holds on a screen of any size.
        const QRect monitor = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("fits on the monitor") << R"({"x":20,"y":30,"w":300,"h":200,"max":false})"
                                             << QRect(20, 30, 300, 200) << false;
        QTest::newRow("larger than the monitor is cut to it")
            << R"({"x":0,"y":0,"w":50000,"h":40000,"max":false})" << QRect(0, 0, monitor.width(), monitor.height())
            << false;
        QTest::newRow("monitor gone") << R"({"x":50000,"y":0,"w":300,"h":200,"max":false})" << QRect() << false;
        // The normal place must be set as well as the maximised state, so that the window has
        // somewhere to return to.
        QTest::newRow("maximised again") << R"({"x":20,"y":30,"w":300,"h":200,"max":true})"
                                         << QRect(20, 30, 300, 200) << true;
        QTest::newRow("nothing stored") << "null" << QRect() << false;
    }
    void restore()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, expected);
        QFETCH(bool, maximised);
        Kept k;
        k.store.set("window", Json::parse(stored.toStdString()));
        const QRect before(k.window.pos(), k.window.size());
        k.keeper.restore();
        // A null rectangle means that the place was refused. With x at 50000 the window must stay
        // exactly where it was before `restore()`.
        QCOMPARE(QRect(k.window.pos(), k.window.size()), expected.isNull() ? before : expected);
        QCOMPARE(k.window.isMaximized(), maximised);
    }
};

QTEST_MAIN(WindowPlaceKeeperTest)
#include "tst_window_place_keeper.moc"
