/*
 * Checks the rules that place the main window at start and record its place for the next one. A
 * stored JSON record goes through StoredGeometry and restoreOnto, which gives a place on one of
 * the current monitors or nothing; keptInside then has its own table for fitting a rectangle into
 * a screen's free area. The last test goes the other way, from a window state to the record to
 * store. All of it is plain values in and out, so no window is opened.
 */
#include "services/WindowPlace.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

Q_DECLARE_METATYPE(std::vector<QRect>)

class TestWindowPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::vector<QRect>>("monitors");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximise");
        // The second monitor stands to the right of the first: its columns run from 1920 to 3199
        // and its rows from 0 to 719.
        const std::vector<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720)};

        QTest::newRow("on the first monitor") << R"({"x":100,"y":50,"w":1440,"h":900,"max":false})" << two
                                              << true << QRect(100, 50, 1440, 900) << false;
        // The position is kept and the size limited to the monitor's own, 1440x900 becoming
        // 1280x720. The window may still reach past the edge, here to column 3279.
        QTest::newRow("on the second, size cut to it") << R"({"x":2000,"y":10,"w":1440,"h":900,"max":true})" << two
                                                       << true << QRect(2000, 10, 1280, 720) << true;
        QTest::newRow("monitor gone") << R"({"x":3300,"y":10,"w":800,"h":600,"max":false})" << two
                                      << false << QRect() << false;
        // A point 60 pixels to the right of the stored corner falls on 3140 + 60 = 3200, the first
        // column past the second monitor.
        QTest::newRow("probe point on the right edge is outside") << R"({"x":3140,"y":0,"w":800,"h":600})" << two
                                                                  << false << QRect() << false;
        // A point 60 to the right and 15 down falls on (1920, 0), the second monitor's first
        // pixel. The corner itself lies above the screen and is given back unchanged.
        QTest::newRow("probe point on the left edge is inside") << R"({"x":1860,"y":-15,"w":800,"h":600})" << two
                                                                << true << QRect(1860, -15, 800, 600) << false;
        // Each number is rounded by itself: 10.6 to 11, 20.4 to 20, and the half in 1000.5 up to
        // 1001. The absent "max" reads as false.
        QTest::newRow("fractional values rounded") << R"({"x":10.6,"y":20.4,"w":1000.5,"h":700.2})" << two
                                                   << true << QRect(11, 20, 1001, 700) << false;
        QTest::newRow("zero width") << R"({"x":0,"y":0,"w":0,"h":600})" << two << false << QRect() << false;
        QTest::newRow("negative height") << R"({"x":0,"y":0,"w":800,"h":-1})" << two << false << QRect() << false;
        QTest::newRow("nothing stored") << "null" << two << false << QRect() << false;
        // A number written as a string is not converted; one such field discards the whole record.
        QTest::newRow("wrong shape") << R"({"x":"0","y":0,"w":800,"h":600})" << two << false << QRect() << false;
    }
    void restore()
    {
        QFETCH(QString, stored);
        QFETCH(std::vector<QRect>, monitors);
        QFETCH(bool, restored);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximise);
        const auto place = restoreOnto(StoredGeometry::fromJson(Json::parse(stored.toStdString())), monitors);
        QCOMPARE(place.has_value(), restored);
        // Rows that expect no place end here, as reading an empty optional is undefined.
        if (!place)
            return;
        QCOMPARE(QRect(place->position, place->size), geometry);
        QCOMPARE(place->maximise, maximise);
    }

    void keptInside_data()
    {
        QTest::addColumn<QRect>("current");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("fits: left alone") << QRect(240, 70, 1440, 900) << QRect(0, 0, 1920, 1040)
                                          << QRect(240, 70, 1440, 900);
        QTest::newRow("small screen: cut to its free area")
            << QRect(0, 0, 1440, 900) << QRect(0, 28, 1280, 772) << QRect(0, 28, 1280, 772);
        // Only the offending axis moves: x becomes 1920 - 1440 = 480, while y stays at 100 because
        // 100 + 900 fits into 1040.
        QTest::newRow("reaching out on the right: moved in")
            << QRect(1000, 100, 1440, 900) << QRect(0, 0, 1920, 1040) << QRect(480, 100, 1440, 900);
        // The screen ends at x = 0, so the window moves left by its own width to -1000. Negative
        // coordinates are ordinary here.
        QTest::newRow("screen to the left of the first")
            << QRect(0, 0, 1000, 700) << QRect(-1280, 0, 1280, 1024) << QRect(-1000, 0, 1000, 700);
        QTest::newRow("no screen known: left alone") << QRect(5, 5, 1440, 900) << QRect() << QRect(5, 5, 1440, 900);
    }
    void keptInside()
    {
        QFETCH(QRect, current);
        QFETCH(QRect, available);
        QFETCH(QRect, geometry);
        // The qualifier is needed: inside the class, the plain name finds the test slot and not
        // the function under test.
        QCOMPARE(app::keptInside(current, available), geometry);
    }

    // The three outcomes must be kept apart: a record to store, a JSON null when a maximised
    // window has no earlier record, and an empty optional when there is nothing to write.
    // Comparing dumped text also fixes the order of the keys.
    void recording()
    {
        const Json before = Json::parse(R"({"x":10,"y":20,"w":1200,"h":800,"max":false})");
        WindowState normal{QPoint(30, 40), QSize(1300, 850)};
        QCOMPARE(recordToStore(normal, before)->dump(), std::string(R"({"x":30,"y":40,"w":1300,"h":850,"max":false})"));

        // A maximised window's own rectangle is not recorded. The earlier x, y, w and h stay and
        // "max" alone changes, so that leaving the maximised state has a normal size to return to.
        WindowState maximised{QPoint(0, 0), QSize(1920, 1080), false, true};
        QCOMPARE(recordToStore(maximised, before)->dump(), std::string(R"({"x":10,"y":20,"w":1200,"h":800,"max":true})"));
        QVERIFY(recordToStore(maximised, nullptr)->is_null());

        WindowState minimised{QPoint(0, 0), QSize(10, 10), true};
        QVERIFY(!recordToStore(minimised, before));
        WindowState fullscreen{QPoint(0, 0), QSize(1920, 1080), false, false, true};
        QVERIFY(!recordToStore(fullscreen, before));
    }
};

// Rectangles and JSON need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestWindowPlace)
#include "test_window_place.moc"
