// Before a presentation the power settings are checked and the operator asked
// once per run about the same findings; while it runs the desktop is asked
// not to blank or sleep, on a session bus of the test's own (ctest runs this
// under dbus-run-session) where recorders play the desktop's services.
#include "../services/InhibitRecorders.h"
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "editor/actions/ActionTable.h"
#include "editor/workspace/Workspace.h"
#include "services/log/EventLog.h"
#include "services/power/Power.h"
#include "services/widgets/Services.h"

#include <QDBusConnection>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// An editor with a Tosca script open from disk and a power check that gives a fixed answer and
// counts how often it was asked.
struct Show : EditorWindow {
    int checks = 0;
    // `record`: what the power check answers; null: the command is missing.
    explicit Show(const Json &record)
    {
        // With a null record the command is never registered, so the start has to cope with having
        // nobody to ask. The record is captured by copy because the handler is kept beyond this
        // constructor.
        if (!record.is_null())
            commands.add(QStringLiteral("power_check"), [this, record](const Json &, shell::CommandTable::Reply reply) {
                ++checks;
                reply(record);
            });
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        const QString path = data.filePath(QStringLiteral("Tosca.ombrel"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n\nDois\n");
        // Closed before opening it in the editor: QFile buffers its writes, and the script could
        // otherwise be read incomplete.
        out.close();
        layer->editor()->openPaths({path});
    }
    Presenting &presenting() { return layer->editor()->presenting(); }
    // QVERIFY returns only from this helper. A failure is recorded, but the calling test runs on
    // to its next check.
    void present() { QVERIFY(layer->editor()->actions().trigger(QStringLiteral("present"))); }
    // Hidden buttons do not count, so a null result means the operator is not being offered that
    // choice.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // Compares the label's whole text, so the long message below has to match to the last
    // character.
    bool shows(const QString &text)
    {
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    }
    // Presentation entries of one level, in the order the log holds them; other channels do not
    // disturb the counts.
    QStringList log(LogLevel level)
    {
        QStringList out;
        for (const auto &e : layer->services().log.entries())
            if (e.c == LogChannel::Pres && e.k == level)
                out << e.m;
        return out;
    }
};

// Times are in seconds: 600 is announced as 10 min, 60 as 1 min and 300 as 5 min. With the battery
// that makes four findings.
const Json onBattery = Json::parse(R"({"display":600,"sleep":60,"saver":300,"battery":true})");

} // namespace

class PresentingPowerTest : public QObject {
    Q_OBJECT
    QThread m_serving;

private Q_SLOTS:
    // The address has to be replaced before anything connects to the system bus, as a connection
    // already made would stay where it is. The thread started here runs an event loop for the
    // recorders, so they can answer even while the main thread is blocked in a D-Bus call.
    void initTestCase()
    {
        // One bus plays both the session's and the system's.
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        m_serving.start();
    }

    // quit only asks the event loop to stop; wait is needed because destroying a QThread that is
    // still running aborts the program.
    void cleanupTestCase()
    {
        m_serving.quit();
        m_serving.wait();
    }

    void askedOncePerRun()
    {
        Show w(onBattery);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.present();
        QTRY_VERIFY(w.button(QStringLiteral("Não apresentar")));
        // The start is pending while the question is open: starting() is already true, but there
        // is no console yet.
        QVERIFY(w.presenting().starting());
        QVERIFY(w.button(QStringLiteral("Apresentar")));
        QVERIFY(w.shows(QStringLiteral("Antes de apresentar")));
        QVERIFY(w.shows(QStringLiteral(
            "Este computador pode apagar o ecrã a meio da récita:\n\n"
            "• o ecrã desliga-se ao fim de 10 min sem atividade\n"
            "• o computador adormece ao fim de 1 min sem atividade\n"
            "• o protetor de ecrã começa ao fim de 5 min sem atividade\n"
            "• está a trabalhar com a bateria (o carregador não está ligado)\n\n"
            "As teclas da apresentação contam como atividade, mas num intervalo ou numa passagem longa sem legendas "
            "o tempo pode esgotar-se.\n\nPara mudar: ")
            + powerSettingsPlace() + QLatin1Char('.')));
        // The log gets the same findings as the question, on one line separated by semicolons.
        QCOMPARE(w.log(LogLevel::Warn).first(),
                 QStringLiteral("Definições do computador: o ecrã desliga-se ao fim de 10 min sem atividade; o computador "
                                "adormece ao fim de 1 min sem atividade; o protetor de ecrã começa ao fim de 5 min sem "
                                "atividade; está a trabalhar com a bateria (o carregador não está ligado)"));
        QVERIFY(!w.presenting().console());

        // Declining stops the start; nothing waits any more.
        w.button(QStringLiteral("Não apresentar"))->click();
        QTRY_VERIFY(!w.presenting().starting());
        QVERIFY(!w.presenting().console());

        // The same findings are not asked about again in this run.
        w.present();
        QTRY_VERIFY(w.presenting().console());
        // The settings were read again for the second start; only the question was left out. The
        // log line is not repeated either, hence the single match below.
        QCOMPARE(w.checks, 2);
        QVERIFY(!w.button(QStringLiteral("Não apresentar")));
        QCOMPARE(w.log(LogLevel::Warn).filter(QStringLiteral("Definições do computador")).size(), 1);
        w.presenting().end();
    }

    // Started unattended (--present): nobody is there to answer, so the
    // findings go to the log and the presentation opens.
    void unattendedStartLogsAndPresents()
    {
        Show w(onBattery);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Has to be set before present, which is where it is decided whether to ask.
        w.presenting().setUnattended(true);
        w.present();
        QTRY_VERIFY(w.presenting().console());
        QVERIFY(!w.button(QStringLiteral("Não apresentar")));
        QCOMPARE(w.log(LogLevel::Warn).filter(QStringLiteral("Definições do computador")).size(), 1);
        w.presenting().end();
    }

    // A file handed over while the operator is asked waits for the answer.
    void fileHandedOverWhileAsked()
    {
        Show w(onBattery);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString other = w.data.filePath(QStringLiteral("Carmen.ombrel"));
        QFile out(other);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Habanera\n");
        out.close();
        w.present();
        QTRY_VERIFY(w.button(QStringLiteral("Não apresentar")));
        // The count is taken with the question open. It must not change when the file is handed
        // over, and grows by exactly one after the answer, even though the answer is no.
        const int tabs = w.layer->editor()->workspace().count();
        w.layer->editor()->openPaths({other});
        QCOMPARE(w.layer->editor()->workspace().count(), tabs);
        w.button(QStringLiteral("Não apresentar"))->click();
        QTRY_COMPARE(w.layer->editor()->workspace().count(), tabs + 1);
        QCOMPARE(w.layer->editor()->workspace().active()->file.name, QStringLiteral("Carmen.ombrel"));
    }

    // The other answer: the same start continues to the console, without a second trigger, and is
    // then no longer pending.
    void acceptedGoesOn()
    {
        Show w(onBattery);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.present();
        QTRY_VERIFY(w.button(QStringLiteral("Apresentar")));
        w.button(QStringLiteral("Apresentar"))->click();
        QTRY_VERIFY(w.presenting().console());
        QVERIFY(!w.presenting().starting());
        w.presenting().end();
    }

    // Three ways to have no findings: zeros, which mean the display, sleep and saver never start;
    // an answer whose fields are all null; and no answer at all.
    void nothingToSay_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("display sleep 0, nothing else") << R"({"display":0,"sleep":0,"saver":0,"battery":false})";
        QTest::newRow("nothing could be read") << R"({"display":null,"sleep":null,"saver":null,"battery":null})";
        QTest::newRow("the check failed") << QString();
    }

    void nothingToSay()
    {
        QFETCH(QString, record);
        // A JSON null here makes Show leave the command out. That differs from the row of null
        // fields, where the command exists and replies with an object.
        Show w(record.isEmpty() ? Json(nullptr) : Json::parse(record.toStdString()));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.present();
        QTRY_VERIFY(w.presenting().console());
        QVERIFY(!w.shows(QStringLiteral("Antes de apresentar")));
        QVERIFY(w.log(LogLevel::Warn).filter(QStringLiteral("Definições do computador")).isEmpty());
        w.presenting().end();
    }

    void keptAwakeWhilePresenting()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Claiming the name fails where a desktop already owns it, so the test is skipped there
        // instead of competing with the real service.
        if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")))
            QSKIP("no session bus of the test's own (run under dbus-run-session)");
        // On the heap because they are handed to the serving thread and deleted there through
        // deleteLater; the references are only for reading.
        auto *saverObject = new ScreenSaverRecorder;
        auto *loginObject = new LoginRecorder;
        ScreenSaverRecorder &saver = *saverObject;
        LoginRecorder &login = *loginObject;
        // Moved before being registered, so that no call is ever delivered to them on the main
        // thread.
        saver.moveToThread(&m_serving);
        login.moveToThread(&m_serving);
        // login1 normally lives on the system bus; it can be played on this connection because
        // initTestCase pointed both buses to one address.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &login, QDBusConnection::ExportAllSlots));
        // A guard, because a failing check returns early and the names must still be given up:
        // saysWhenItCannotKeepAwake relies on finding nobody there. It is declared outside the
        // inner block, so the window is gone before the services are withdrawn.
        auto stopServing = qScopeGuard([&] {
            bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
            bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
            bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
            saverObject->deleteLater();
            loginObject->deleteLater();
        });
        {
            Show w(nullptr);
            QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
            w.present();
            QTRY_VERIFY(w.presenting().console());
            // Two separate requests: the screen saver service for the display, and login1 for idle
            // and sleep.
            QCOMPARE(saver.calls(), QStringList{QStringLiteral("Inhibit Ombrel: Apresentação em curso")});
            QCOMPARE(login.calls(), QStringList{QStringLiteral("Inhibit idle:sleep block Ombrel: Apresentação em curso")});
            // The login1 lock must be held for as long as the presentation runs, not merely
            // requested.
            QVERIFY(!login.released());
            QVERIFY(w.log(LogLevel::Warn).isEmpty());

            w.presenting().end();
            // Under the ScreenSaver interface a request is withdrawn by handing back the number
            // that Inhibit returned, so the argument matters as much as the call.
            QCOMPARE(saver.calls().last(), QStringLiteral("UnInhibit 42"));
            QVERIFY(login.released());

            // Torn down in the middle of a presentation.
            w.present();
            QTRY_VERIFY(w.presenting().console());
            // Inhibit, UnInhibit, Inhibit: the last call is now a request, so the UnInhibit
            // checked after the block can only come from destroying the window without end().
            QCOMPARE(saver.calls().size(), 3);
        }
        QCOMPARE(saver.calls().last(), QStringLiteral("UnInhibit 42"));
        QVERIFY(login.released());
    }

    // Failing to hold the desktop awake does not stop the presentation: the console opens, and the
    // log gets one warning for the screen and then one for sleep. Only the start of each is
    // compared.
    void saysWhenItCannotKeepAwake()
    {
        // Nobody on the bus plays the desktop.
        Show w(nullptr);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.present();
        QTRY_VERIFY(w.presenting().console());
        const QStringList warnings = w.log(LogLevel::Warn);
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].startsWith(QStringLiteral("Não foi possível impedir que o ecrã se apague durante a apresentação")),
                 qPrintable(warnings[0]));
        QVERIFY2(warnings[1].startsWith(QStringLiteral("Não foi possível impedir que o computador adormeça durante a "
                                                       "apresentação")), qPrintable(warnings[1]));
        w.presenting().end();
    }
};

QTEST_MAIN(PresentingPowerTest)
#include "tst_presenting_power.moc"
