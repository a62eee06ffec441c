/*
 * Exercises the shared tooltip of a window, from the geometry of its placement to what makes it
 * appear and vanish. Most tests build a small window, attach a Tooltips object to it once it is
 * exposed, send pointer events and read the labels inside the tooltip. Where timing matters they
 * wait for the real delay; elsewhere showNow skips it. The later tests cover controls whose text
 * depends on the point under the pointer, such as log rows and tabs.
 */
#include "services/TipPlacement.h"
#include "services/widgets/LogBody.h"
#include "services/widgets/Tooltips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

using namespace ombrel::app;

namespace {

// Sends an enter event directly, so the real pointer need not move. The same spot, 2 px inside the
// widget, is given in widget, window and screen coordinates, and delivery is synchronous: the
// tooltip has reacted when this returns.
void enter(QWidget *w)
{
    QEnterEvent e(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

// Collects the text of every label in the tooltip, in child order. Each line of text and the key
// hint have a label of their own, so the list shows the content from top to bottom.
QStringList shownLines(QWidget *tip)
{
    QStringList out;
    for (QLabel *l : tip->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Returns a point inside the given text, in viewport coordinates. The search selects the text;
// moving to one character past its start drops the selection and puts the caret between the first
// two letters, away from the edge of the link. The text must be present in the body.
QPoint pointAtText(LogBody &body, const QString &text)
{
    QTextCursor c = body.document()->find(text);
    c.setPosition(c.selectionStart() + 1);
    return body.cursorRect(c).center();
}

} // namespace

class TooltipsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<bool>("below");
        // The arrow is measured from the left edge of the tooltip: in the first row 370 + 50 =
        // 420, the middle of a control that starts at 400 and is 40 wide.
        QTest::addColumn<int>("arrowX");
        // A 100 × 30 tooltip in a 1000 × 700 window.
        QTest::newRow("centred above") << QRect(400, 300, 40, 20) << QPoint(370, 262) << false << 50;
        // Above would need a top of 10 - 8 - 30 = -28, so it goes under the control, at 10 + 20 +
        // 8 = 38.
        QTest::newRow("near the top: below") << QRect(400, 10, 40, 20) << QPoint(370, 38) << true << 50;
        // Here the top is 46 - 8 - 30 = 8, the smallest value still accepted.
        QTest::newRow("exactly 8 px room above stays above") << QRect(400, 46, 40, 20) << QPoint(370, 8) << false << 50;
        // Centring on x = 10 would give a left edge of -40, which is moved to 8. The arrow would
        // then stand at 10 - 8 = 2, and is kept 10 px from the corner instead.
        QTest::newRow("left edge: kept 8 px inside") << QRect(0, 300, 20, 20) << QPoint(8, 262) << false << 10;
        // The left edge can be at most 1000 - 8 - 100 = 892. The control's middle, 995, would put
        // the arrow at 103, outside the tooltip, so it stops at 100 - 10 = 90.
        QTest::newRow("right edge: kept 8 px inside") << QRect(990, 300, 10, 20) << QPoint(892, 262) << false << 90;
    }
    void placement()
    {
        QFETCH(QRect, control);
        QFETCH(QPoint, topLeft);
        QFETCH(bool, below);
        QFETCH(int, arrowX);
        const TipPlace p = placeTip(control, QSize(100, 30), QRect(0, 0, 1000, 700));
        QCOMPARE(p.topLeft, topLeft);
        QCOMPARE(p.below, below);
        QCOMPARE(p.arrowX, arrowX);
    }

    void showsAfterTheDelayWithMarksAndKeys()
    {
        QWidget window;
        window.resize(800, 600);
        auto *save = new QPushButton("Guardar", &window);
        save->move(300, 300);
        save->setToolTip("Guardar o ficheiro\nem disco");
        Tooltips::setKind(save, "warn");
        Tooltips::setKeyHint(save, "CmdOrCtrl+S");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        QElapsedTimer since;
        // Started before the enter event, so the measured time cannot be shorter than the delay
        // itself. The 10 ms taken off below allow for coarse timers.
        since.start();
        enter(save);
        QVERIFY(!tips.visible());
        QTRY_VERIFY(tips.visible());
        QVERIFY(since.elapsed() >= Tooltips::delayMs - 10);
        // The mark of the kind is repeated on each line of the text but not on the key hint, which
        // comes last in its readable form.
        QCOMPARE(shownLines(tips.tip()), (QStringList{"⚠ Guardar o ficheiro", "⚠ em disco", "Ctrl+S"}));
        QVERIFY(tips.tip()->geometry().bottom() < save->geometry().top()); // above
        // Any key press hides it.
        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(!tips.visible());
        // Hiding also forgets the control, so no pending delay can bring the tooltip back for it.
        QVERIFY(!tips.control());
    }

    void keyHintAlone()
    {
        QWidget window;
        window.resize(800, 600);
        auto *close = new QPushButton("✕", &window);
        close->move(700, 2); // top edge: the tooltip goes below
        // No tooltip text is set: a key hint is enough to have something to show.
        Tooltips::setKeyHint(close, "Esc");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        enter(close);
        tips.showNow();
        QCOMPARE(shownLines(tips.tip()), QStringList{"Esc"});
        QVERIFY(tips.tip()->geometry().top() > close->geometry().bottom());
        QVERIFY(tips.tip()->geometry().right() <= window.width() - Tooltips::margin);
    }

    void leavingBeforeTheDelayShowsNothing()
    {
        QWidget window;
        window.resize(400, 300);
        auto *b = new QPushButton("x", &window);
        b->move(100, 100);
        b->setToolTip("Fechar");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        enter(b);
        QEvent leave(QEvent::Leave);
        // The real pointer is moved off the button too, so that its position agrees with the leave
        // event.
        QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(b, &leave);
        QTest::qWait(Tooltips::delayMs + 100);
        QVERIFY(!tips.visible());
    }

    void systemTooltipNeverShows()
    {
        QWidget window;
        auto *b = new QPushButton("x", &window);
        b->setToolTip("Fechar");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        // The event Qt sends when the pointer rests on a widget, and the usual trigger of its own
        // tooltip.
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), b->mapToGlobal(QPoint(1, 1)));
        QVERIFY(QApplication::sendEvent(b, &help)); // taken by the shared tooltip
    }

    void errorKind()
    {
        QWidget window;
        window.resize(400, 300);
        auto *l = new QLabel("3", &window);
        l->move(200, 200);
        l->setToolTip("Não cabe na área");
        Tooltips::setKind(l, "err");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        enter(l);
        tips.showNow();
        QCOMPARE(shownLines(tips.tip()), QStringList{"✖ Não cabe na área"});
    }

    void tipAtThePointerFollowsIt()
    {
        QWidget window;
        window.resize(600, 400);
        auto *area = new QWidget(&window);
        area->setGeometry(100, 150, 300, 100);
        // The source answers for a point in the area's own coordinates: an error up to x = 99,
        // nothing from 100 to 199, a warning from 200. The rectangle is the part to centre on. The
        // area starts at x = 100 in the window, so the first part has its middle at 150, while
        // that of the whole area is 250.
        Tooltips::setTipSource(area, [](QPoint pos) -> TipAt {
            if (pos.x() < 100)
                return {"Asterisco sem par", "err", QRect(0, 0, 100, 20)};
            if (pos.x() >= 200)
                return {"Não cabe na largura", "warn", QRect(200, 0, 100, 20)};
            return {};
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        QTest::mouseMove(area, QPoint(20, 50));
        // Moving in starts the same delay as entering an ordinary control.
        QVERIFY(!tips.visible());
        QTRY_VERIFY(tips.visible());
        QCOMPARE(shownLines(tips.tip()), QStringList{"✖ Asterisco sem par"});
        // Centred over the part it is about, not over the whole control.
        QVERIFY(qAbs(tips.tip()->geometry().center().x() - area->mapTo(&window, QPoint(50, 0)).x()) <= 1);
        QTest::mouseMove(area, QPoint(60, 50)); // the same text: it stays
        QVERIFY(tips.visible());
        QTest::mouseMove(area, QPoint(250, 50)); // another text: after the delay again
        QVERIFY(!tips.visible());
        QTRY_VERIFY(tips.visible());
        QCOMPARE(shownLines(tips.tip()), QStringList{"⚠ Não cabe na largura"});
        QTest::mouseMove(area, QPoint(150, 50)); // nothing there
        QVERIFY(!tips.visible());
        QVERIFY(!tips.control());
    }

    void logRowTipIsTheRowUnderThePointer()
    {
        QWidget window;
        window.resize(600, 400);
        auto *body = new LogBody(&window);
        body->setGeometry(0, 100, 600, 300);
        body->setContent("<p><a href=\"detail:1\"><span title=\"Ficheiros\">aaaa</span></a></p>"
                         "<p><a href=\"detail:2\"><span title=\"Ecrãs · erro\">bbbb</span></a></p>");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        // Both rows live in one widget, so the text must come from the link under the pointer. The
        // move goes to the viewport, which receives the mouse events of a scroll area and whose
        // coordinates pointAtText returns.
        QTest::mouseMove(body->viewport(), pointAtText(*body, "aaaa"));
        tips.showNow();
        QCOMPARE(shownLines(tips.tip()), QStringList{"Ficheiros"});
        QTest::mouseMove(body->viewport(), pointAtText(*body, "bbbb"));
        tips.showNow();
        QCOMPARE(shownLines(tips.tip()), QStringList{"Ecrãs · erro"});
    }

    void tabTipIsTheTabUnderThePointer()
    {
        QWidget window;
        window.resize(600, 400);
        auto *bar = new QTabBar(&window);
        bar->move(0, 100);
        bar->addTab("Um");
        bar->addTab("Dois");
        // The texts belong to the tabs, not to the bar, whose own tooltip stays empty.
        bar->setTabToolTip(0, "/ópera/Um.ombrel");
        bar->setTabToolTip(1, "/ópera/Dois.ombrel");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        QTest::mouseMove(bar, bar->tabRect(0).center());
        QTRY_VERIFY(tips.visible());
        QCOMPARE(shownLines(tips.tip()), QStringList{"/ópera/Um.ombrel"});
        QTest::mouseMove(bar, bar->tabRect(1).center());
        tips.showNow();
        QCOMPARE(shownLines(tips.tip()), QStringList{"/ópera/Dois.ombrel"});
    }

    void anyScrollInTheWindowHides()
    {
        QWidget window;
        window.resize(600, 400);
        auto *b = new QPushButton("x", &window);
        b->move(20, 200);
        b->setToolTip("Fechar");
        auto *scroll = new QScrollArea(&window); // elsewhere: it does not hold the button
        scroll->setGeometry(300, 20, 200, 200);
        // Created without a parent because setWidget takes ownership of it. At 2000 px in a view
        // of 200 px it leaves a long way to scroll, so the move to 300 below is a real one.
        auto *content = new QWidget;
        content->resize(180, 2000);
        scroll->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Tooltips tips(window);
        enter(b);
        tips.showNow();
        QVERIFY(tips.visible());
        scroll->verticalScrollBar()->setValue(300);
        QVERIFY(!tips.visible());
    }
};

QTEST_MAIN(TooltipsTest)
#include "tst_tooltips.moc"
