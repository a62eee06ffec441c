/*
 * Drives the log panel in a real window, over an EventLog kept in a memory store. Each test calls
 * startWith() with the entries an earlier run left behind; that builds the log, settings, dialogs,
 * status and panel and shows the window. Tests then add entries or act on the panel and read back
 * its HTML, the log, the status bar's counter or the clipboard. Redraws and dialog answers arrive
 * through the event loop, so those results are waited for with QTRY checks.
 */
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/log/LogView.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/LogBody.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/StatusBar.h"

#include "JsonCompare.h"
#include "MemoryStore.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// In milliseconds, like the clock the log is given.
constexpr qint64 hour = 3600 * 1000;

// "x" is written only when given, so a plain entry has no such key at all instead of a null one.
Json entry(qint64 s, qint64 t, const char *m, const char *k = "info", const char *x = nullptr)
{
    Json e{{"t", t}, {"s", s}, {"k", k}, {"c", "app"}, {"m", m}};
    if (x)
        e["x"] = x;
    return e;
}

} // namespace

class LogPanelTest : public QObject {
    Q_OBJECT
    MemoryStore store;
    // The log's clock reads this member at each call, so it must be set before startWith().
    qint64 now = 0;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<EventLog> log;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<StatusMessage> status;
    std::unique_ptr<Dialogs> dialogs;
    // Owned by the window through its parent. It dangles after cleanup() until the next
    // startWith().
    LogPanel *panel = nullptr;

    // Must run before a test touches the panel, since init() prepares only the store and the
    // clock. The order matters: the store is filled before the log starts on it, and the panel
    // comes last because it takes references to the log, settings, dialogs and status.
    void startWith(const std::vector<Json> &items)
    {
        Json list = Json::array();
        for (const Json &i : items)
            list.push_back(i);
        store.values["log"] = Json{{"v", 1}, {"items", list}};
        log = std::make_unique<EventLog>(store, [this] { return now; });
        log->start("Ombrel Vadoduzi", "0.11.0", "Linux");
        settings = std::make_unique<Settings>(store, ProfileSteps{});
        status = std::make_unique<StatusMessage>();
        window = std::make_unique<QWidget>();
        window->resize(1200, 700);
        auto *row = new QHBoxLayout(window.get());
        // The stretch pushes the panel to the right edge, which is why dragging the divider to the
        // left widens it.
        row->addStretch(1);
        dialogs = std::make_unique<Dialogs>(*window);
        panel = new LogPanel(*log, *settings, *dialogs, *status, "Cabeçalho", window.get());
        row->addWidget(panel->divider());
        row->addWidget(panel);
        window->show();
        // Focus and key events need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private Q_SLOTS:
    void init()
    {
        store = MemoryStore();
        now = QDateTime::currentMSecsSinceEpoch();
    }
    void cleanup()
    {
        // Reverse order of use: the dialogs were built on the window, and the window deletes the
        // panel, which refers to the settings, log and status released after it.
        dialogs.reset();
        window.reset();
        settings.reset();
        log.reset();
        status.reset();
    }

    void sessionWithOnlyMarkersIsNotShown()
    {
        const qint64 old = now - 5 * hour;
        // Both entries belong to a run of five hours ago that only opened and closed. It must be
        // counted as skipped and not listed, so its version 0.10.0 may not appear in the HTML.
        startWith({entry(old, old, "Ombrel Vadoduzi 0.10.0 aberto (Linux)", "info", "start"),
                   entry(old, old + 1000, "Ombrel Vadoduzi fechado", "info", "end")});
        panel->toggleLog(true);
        const LogView view = buildLogView(log->entries(), log->sessionId(), {});
        QCOMPARE(view.sessions.size(), std::size_t(1)); // only this run
        QVERIFY(view.sessions.front().current);
        QCOMPARE(view.skipped, 1);
        QVERIFY(panel->html().contains("esta sessão"));
        QVERIFY(panel->html().contains("Nada a assinalar."));
        QVERIFY(panel->html().contains("1 sessão sem nada a assinalar"));
        QVERIFY(!panel->html().contains("0.10.0"));
    }

    void filterSkipsAndSays()
    {
        const qint64 old = now - 5 * hour;
        startWith({entry(old, old, "Ombrel Vadoduzi 0.10.0 aberto (Linux)", "info", "start"),
                   entry(old, old + 1000, "Aberto: a.ombrel"), entry(old, old + 2000, "Disco", "error")});
        panel->toggleLog(true);
        // The old session has entries, but none on the update channel, so it is skipped and the
        // sentence says the filter is the reason.
        panel->setFilter(LogFilter{LogChannel::Update, false});
        QVERIFY(panel->html().contains("1 sessão sem nada a assinalar (neste filtro)"));
        // Any channel, but only warnings and errors: the error "Disco" stays and the plain
        // "Aberto: a.ombrel" goes.
        panel->setFilter(LogFilter{std::nullopt, true});
        QVERIFY(panel->html().contains("Disco"));
        QVERIFY(!panel->html().contains("Aberto: a.ombrel"));
    }

    void chips()
    {
        Json opened = entry(now - hour, now - hour, "Aberto: a.ombrel");
        // entry() puts everything on the app channel; this one has to count under files.
        opened["c"] = "file";
        startWith({opened, entry(now - hour, now - hour + 1, "Falhou", "warn")});
        const auto chips = logChips(log->entries());
        // Position matters to the checks below: index 2 is the files chip and index 5 the one for
        // warnings and errors, which counts only "Falhou".
        QCOMPARE(chips.size(), std::size_t(6));
        QCOMPARE(chips[2].name, QStringLiteral("Ficheiros"));
        QCOMPARE(chips[2].count, 1);
        QCOMPARE(chips[5].count, 1); // "Avisos e erros"
        // The second argument says whether the chip is already active: an inactive chip offers to
        // narrow the list, an active one to show everything again.
        QCOMPARE(chipTooltip(chips[2], false), QStringLiteral("Mostrar só: ficheiros"));
        QCOMPARE(chipTooltip(chips[2], true), QStringLiteral("Mostrar tudo"));
    }

    void emptyLog()
    {
        const LogView view = buildLogView({}, 1, {});
        QVERIFY(view.empty);
    }

    void openingResetsTheCounterAndLiveEntriesRedraw()
    {
        startWith({});
        // Shares the log with the panel, so opening the panel must also clear this counter. Being
        // local, the bar is gone before cleanup() deletes the log.
        StatusBar bar(*status, *log);
        log->logger(LogChannel::File).error("Não foi possível guardar: disco cheio");
        log->logger(LogChannel::File).error("Não foi possível guardar: outra vez");
        QCOMPARE(bar.logCounter()->text(), QStringLiteral("✖ 2 erros no registo"));
        QCOMPARE(bar.logCounter()->toolTip(), QStringLiteral("Houve erros nesta sessão: clique para ver o registo"));
        panel->toggleLog(true);
        QCOMPARE(log->errorCount(), 0);
        QVERIFY(bar.logCounter()->text().isEmpty());
        log->logger(LogChannel::Screen).error("Ecrã perdido");
        QCOMPARE(log->errorCount(), 0); // seen at once while open
        // The count is settled at once but the list is redrawn later, from the event loop. The old
        // HTML here shows that the redraw is deferred, and the next line waits for it.
        QVERIFY(!panel->html().contains("Ecrã perdido"));
        QTRY_VERIFY(panel->html().contains("Ecrã perdido"));
    }

    void aSteadyStreamOfEntriesStillRedraws()
    {
        startWith({});
        panel->toggleLog(true);
        // An entry every 50 ms for a second: the list must not wait for the stream to end.
        int sent = 0;
        QTimer stream;
        stream.setInterval(50);
        connect(&stream, &QTimer::timeout, this, [&] {
            log->logger(LogChannel::Screen).info(QStringLiteral("Entrada %1").arg(++sent));
            if (sent == 20)
                stream.stop();
        });
        stream.start();
        // Twenty entries at 50 ms take about a second. "Entrada 3" has to show while the timer
        // still runs; a redraw delay restarted by each new entry would show nothing until the
        // stream ended.
        QTRY_VERIFY_WITH_TIMEOUT(panel->html().contains("Entrada 3"), 2000);
        QVERIFY(stream.isActive());
        QTRY_VERIFY(!stream.isActive());
        QTRY_VERIFY(panel->html().contains("Entrada 20"));
    }

    void copyReportToClipboard()
    {
        startWith({});
        log->logger(LogChannel::File).info("Aberto: a.ombrel");
        // The panel was never opened: the report is built from the log and not from what is on
        // screen.
        panel->copyReport();
        QCOMPARE(status->text(), QStringLiteral("Relatório copiado: pode colá-lo num email"));
        const QString text = QGuiApplication::clipboard()->text();
        // The heading handed to the panel's constructor comes first, then a blank line, then
        // today's session.
        QVERIFY(text.startsWith("Cabeçalho\n\n== Hoje"));
        QVERIFY(text.contains("Ficheiros: Aberto: a.ombrel"));
    }

    void clearAsksInTheDangerStyle()
    {
        startWith({entry(now - hour, now - hour, "Velho")});
        panel->toggleLog(true);
        panel->askClear();
        QVERIFY(dialogs->anyOpen());
        // The focus starts on "Cancelar", so pressing Return out of habit must not erase anything.
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QCOMPARE(focused->text(), QStringLiteral("Cancelar"));
        QTest::keyClick(focused, Qt::Key_Return);
        QTRY_VERIFY(!dialogs->anyOpen());
        // The stored "Velho" and the opening entry of this run.
        QCOMPARE(log->entries().size(), std::size_t(2)); // kept

        panel->askClear();
        QPushButton *apagar = nullptr;
        // Only a visible button counts, so that a hidden one with the same text is not clicked by
        // mistake.
        for (auto *b : window->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Apagar") && b->isVisible())
                apagar = b;
        QVERIFY(apagar);
        apagar->click();
        // Clearing records itself, so the log ends with one entry and not with none.
        QTRY_COMPARE(log->entries().size(), std::size_t(1));
        QCOMPARE(log->entries().front().m, QStringLiteral("Registo apagado"));
    }

    void escapeClosesUnlessADialogIsOpen()
    {
        startWith({});
        panel->toggleLog(true);
        dialogs->alert("Aviso");
        // The key goes to whatever has the focus, as a real key press would. The panel must still
        // be open once the dialog is gone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // answers the dialog only
        QTRY_VERIFY(!dialogs->anyOpen());
        QVERIFY(panel->logOpen());
        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(!panel->logOpen());
    }

    void dividerWidthIsKeptAndStored()
    {
        startWith({});
        panel->toggleLog(true);
        QWidget *divider = panel->divider();
        const QPoint start = divider->rect().center();
        // The press comes first because the move below is meant as part of a drag.
        QTest::mousePress(divider, Qt::LeftButton, {}, start);
        // Far to the left: more than 760 px wide is cut to 760.
        QMouseEvent far(QEvent::MouseMove, QPointF(start.x() - 900, start.y()),
                        divider->mapToGlobal(QPointF(start.x() - 900, start.y())), Qt::NoButton, Qt::LeftButton, {});
        // Sent straight to the divider, with the left button marked as held and a position 900 px
        // to the left, also in global coordinates.
        QApplication::sendEvent(divider, &far);
        QCOMPARE(panel->width(), 760);
        QTest::mouseRelease(divider, Qt::LeftButton, {}, start);
        // The stored width is the limited 760, not the width the pointer asked for.
        JSON_COMPARE(settings->value("logW"), Json(760));
        // The lower limit also holds for a width set from code: 100 becomes 260.
        panel->setPanelWidth(100);
        QCOMPARE(panel->width(), 260);
    }

    void detailOpensAndCloses()
    {
        startWith({});
        log->logger(LogChannel::App).error("Falhou", "pilha\nlinha 2");
        panel->toggleLog(true);
        QVERIFY(panel->html().contains("Detalhe técnico"));
        QVERIFY(!panel->html().contains("linha 2"));
        const LogEntry &e = log->entries().back();
        // Emits the link signal by name, as a click on "Detalhe técnico" would. The address has to
        // be built with detailKey() from the same entry and index to open the right detail.
        QMetaObject::invokeMethod(panel->findChild<QTextBrowser *>("lgBody"), "anchorClicked",
                                  Q_ARG(QUrl, QUrl("detail:" + detailKey(e, 0))));
        QVERIFY(panel->html().contains("linha 2"));
    }
};

// Widgets, focus and the clipboard need a full application object.
QTEST_MAIN(LogPanelTest)
#include "tst_log_panel.moc"
