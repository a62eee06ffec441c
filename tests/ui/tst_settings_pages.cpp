// The settings pages for driving and serving the show, used as an operator
// would: OSC switched on, moved and given a passcode without a restart; a
// port already taken said on the page and in the log; wrong values keeping
// the dialog open; the local network opened, moved during a show, and its
// codes made new for each show unless the operator keeps them; a note
// learned from a real JACK port and then acting on the show.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "app/RemoteControl.h"
#include "app/ShowNetwork.h"
#include "editor/actions/ActionTable.h"
#include "presentation/show/ProjectionOutput.h"
#include "remote/control/midi/MidiControl.h"
#include "remote/control/osc/OscControl.h"
#include "presentation/show/ShowModel.h"
#include "remote/network/NetworkServer.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <nlohmann/json.hpp>
#include <rtmidi/RtMidi.h>

#include "../remote/JackServer.h"

using namespace ombrel;
using namespace ombrel::app;

namespace {

// Drives the settings dialog through its own widgets and checks what the remote control, the show
// network and the stored settings make of it. Window wraps an editor window: a test opens the
// dialog with open(), sets fields found by object name, presses OK with ok(), then reads the live
// objects or record(). The result of ok() tells whether the dialog closed, so a refused value
// comes back as false. A show runs between present() and end(), and its projection goes to Silent,
// which drops what it is sent. Fields are looked up in a visible dialog only, so open() has to
// come first.
struct Silent : presentation::ProjectionOutput {
    QString name() const override { return QStringLiteral("Projetor"); }
    void send(const presentation::ProjectionMessage &) override {}
    void close() override {}
};

// Listening on port 0 makes the system pick a free port. The probe closes when it goes out of
// scope, so the server under test can then take the same number.
quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Window : EditorWindow {
    Window() : EditorWindow(Json{{"goMinMs", 0}})
    {
        showActive();
        openScript("#% Formato: 2\n\nUm\n\nDois\n");
        // Set before a test can call present(), so that the show is handed a Silent as its output.
        presenting().setOutputOpener([] { return std::make_unique<Silent>(); });
    }
    RemoteControl &remote() { return layer->editor()->remote(); }
    Presenting &presenting() { return layer->editor()->presenting(); }
    // The network object is expected to be there between shows too. What comes and goes is its
    // server(), which is null while nothing is served.
    ShowNetwork &network() { return *presenting().network(); }
    // A reference into the live settings: after an OK it shows the new values. A test that needs
    // the old ones keeps a copy, as wrongValuesKeepTheDialog does with dump().
    const Json &record() { return layer->services().settings.record(); }
    // The open one: a closed dialog may wait to be deleted.
    QWidget *dialog()
    {
        // Hidden dialogs are passed over. With none visible the result is null, which open() waits
        // out and field() hands on.
        for (QWidget *d : window->findChildren<QWidget *>(QStringLiteral("dSet")))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // False when trigger() returns false, or when no visible dialog turns up within the default
    // five seconds of qWaitFor.
    bool open()
    {
        if (!layer->editor()->actions().trigger(QStringLiteral("settings")))
            return false;
        return QTest::qWaitFor([this] { return dialog() && dialog()->isVisible(); });
    }
    template <class T = QWidget>
    T *field(const char *name)
    {
        // Null without a visible dialog, or when no child has both this name and the type T. The
        // tests use the result at once, so the name and the type must match the page exactly.
        return dialog() ? dialog()->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    // setText() emits textChanged but not textEdited, so a page listening for the latter alone
    // would not notice the value.
    void type(const char *name, const QString &text) { field<QLineEdit>(name)->setText(text); }
    // OK; true when the dialog closed.
    bool ok()
    {
        // The QPointer turns null if the dialog is deleted, so the last wait can accept both a
        // hidden dialog and one already gone.
        QPointer<QWidget> d = dialog();
        // The dialog's buttons are shown a turn of the event loop after it.
        QPushButton *ok = nullptr;
        (void)QTest::qWaitFor([&] {
            // Searched from the window and filtered by visibility, since the button of an earlier,
            // closed dialog may still be waiting to be deleted.
            for (QPushButton *b : window->findChildren<QPushButton *>(QStringLiteral("sOk")))
                if (b->isVisible())
                    ok = b;
            return ok != nullptr;
        });
        if (!ok)
            return false;
        ok->click();
        // A refused OK leaves the dialog open and is only known by waiting, so each expected
        // refusal costs this whole second instead of the default five.
        return QTest::qWaitFor([&] { return !d || !d->isVisible(); }, 1000);
    }
    // Lets a test see which page a refused OK has brought to the front.
    QString tab() { return field<QTabWidget>("sTabs")->tabText(field<QTabWidget>("sTabs")->currentIndex()); }
    bool present()
    {
        // The result of trigger() is not looked at: the console appearing is what tells that the
        // show has started.
        layer->editor()->actions().trigger(QStringLiteral("present"));
        return QTest::qWaitFor([this] { return presenting().console() != nullptr; });
    }
    bool end()
    {
        presenting().end();
        // Waiting for the old console to go matters when another show follows: present() would
        // otherwise be satisfied by the console still there.
        return QTest::qWaitFor([this] { return presenting().console() == nullptr; });
    }
};

} // namespace

class SettingsPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Goes through three rounds of the same dialog, on with a passcode, passcode removed, and off,
    // with one window throughout, so each change has to reach the running remote control.
    void oscOnMovedAndLockedWithoutRestart()
    {
        Window w;
        QVERIFY(!w.remote().osc());
        QVERIFY(w.open());
        QVERIFY(!w.field<QCheckBox>("cOscOn")->isChecked());
        QCOMPARE(w.field<QComboBox>("cOscAddress")->currentData().toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w.field<QComboBox>("cOscAddress")->itemData(0).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w.field<QLineEdit>("cOscPort")->text(), QStringLiteral("53100"));
        QCOMPARE(w.field<QLabel>("cOscState")->text(), QStringLiteral("Desligado"));
        w.field<QCheckBox>("cOscOn")->setChecked(true);
        // Port 0 leaves the choice to the system, so the test cannot collide with a port in use.
        // The number really opened is read from port() further down.
        w.type("cOscPort", QStringLiteral("0"));
        w.type("cOscPasscode", QStringLiteral("segredo"));
        // Seconds, with a decimal comma: 0,5 s is stored and applied as 500 ms, which
        // minGoInterval() confirms below.
        w.type("cMinGo", QStringLiteral("0,5"));
        QVERIFY(w.ok());
        QVERIFY(w.remote().osc());
        QVERIFY(w.remote().osc()->listening());
        QCOMPARE(w.remote().commands().minGoInterval(), qint64(500));
        // The whole record is searched as text, so the passcode would be found under any key.
        const QString stored = QString::fromStdString(w.record().dump());
        QVERIFY2(!stored.contains(QStringLiteral("segredo")), "the passcode stored in clear");
        // A stored passcode is a JSON object rather than a plain string, and null once it has been
        // taken away.
        QVERIFY(w.record()["osc"]["passcode"].is_object());

        // Shown again: listening, the passcode not shown back; taken away.
        QVERIFY(w.open());
        QCOMPARE(w.field<QLabel>("cOscState")->text(),
                 QStringLiteral("A escutar em 127.0.0.1:%1").arg(w.remote().osc()->port()));
        QVERIFY(w.field<QLineEdit>("cOscPasscode")->text().isEmpty());
        QCOMPARE(w.field<QLabel>("cOscPasscodeState")->text(), QStringLiteral("Há um código guardado (não se mostra)"));
        // The field is empty even while a passcode is stored, so taking it away has a button of
        // its own.
        w.field<QPushButton>("cOscPasscodeClear")->click();
        QVERIFY(w.ok());
        QVERIFY(w.record()["osc"]["passcode"].is_null());

        // Off again: the port is let go.
        QVERIFY(w.open());
        w.field<QCheckBox>("cOscOn")->setChecked(false);
        QVERIFY(w.ok());
        // Switched off, the control object itself is gone, not merely no longer listening.
        QVERIFY(!w.remote().osc());
    }

    void aTakenPortIsSaid()
    {
        Window w;
        QUdpSocket taken;
        // OSC is tested here over UDP, so a UDP socket on the same loopback address is what stands
        // in its way. The port is again the system's choice.
        QVERIFY(taken.bind(QHostAddress::LocalHost, 0));
        QVERIFY(w.open());
        w.field<QCheckBox>("cOscOn")->setChecked(true);
        w.type("cOscPort", QString::number(taken.localPort()));
        QVERIFY2(!w.ok(), "the dialog closed over a port that did not open");
        QCOMPARE(w.tab(), QStringLiteral("Controlo do espetáculo"));
        QVERIFY(!w.remote().osc());
        const QString said = w.field<QLabel>("cOscState")->text();
        QVERIFY2(said.startsWith(QStringLiteral("OSC")), qPrintable(said));
        bool logged = false;
        // The log must hold the very text shown on the page, not just some entry about OSC.
        for (const auto &e : w.layer->services().log.entries())
            logged = logged || e.m == said;
        QVERIFY2(logged, qPrintable(said));
        // Freed and asked again, it opens.
        taken.close();
        // The same dialog is still open with its fields untouched, so a second OK has to try the
        // port again although no value has changed.
        QVERIFY(w.ok());
        QVERIFY(w.remote().osc());
    }

    // One row for each checked field, with the exact message expected. FF is a readable
    // hexadecimal number, but 255 lies above the limit of 7F, which is 127.
    void wrongValuesKeepTheDialog_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::newRow("the GO interval") << "cMinGo" << "depressa" << "O tempo entre dois GO é de 0 a 10 segundos";
        QTest::newRow("an allowed sender") << "cOscAllowed" << "régie" << "«régie» não é um endereço IP";
        QTest::newRow("the MSC device") << "cMidiDevice" << "FF" << "O número do aparelho MSC vai de 00 a 7F (7F: todos)";
    }
    void wrongValuesKeepTheDialog()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, said);
        Window w;
        // Copied as text before the dialog opens, because record() would follow any change.
        const std::string before = w.record().dump();
        QVERIFY(w.open());
        w.field<QLineEdit>(qPrintable(field))->setText(value);
        // Brings the first tab to the front before OK, so the tab compared below is the one the
        // refusal chose and not the one the test left open.
        w.field<QTabWidget>("sTabs")->setCurrentIndex(0);
        QVERIFY(!w.ok());
        QCOMPARE(w.tab(), QStringLiteral("Controlo do espetáculo"));
        QCOMPARE(w.field<QLabel>("cProblems")->text(), said);
        QVERIFY(w.field<QLabel>("cProblems")->isVisible());
        // Nothing at all is stored when one value is wrong.
        QCOMPARE(w.record().dump(), before);
    }

    // Covers the network switched on and off both during a show and between shows. The server is
    // expected only while a show runs and the setting is on.
    void networkFollowsTheSettings()
    {
        Window w;
        // Switched on during a show, it opens for that show.
        QVERIFY(w.present());
        QVERIFY(!w.network().server());
        QVERIFY(w.open());
        w.field<QTabWidget>("sTabs")->setCurrentIndex(2);
        QCOMPARE(w.tab(), QStringLiteral("Rede local"));
        QVERIFY(!w.field<QCheckBox>("nOn")->isChecked());
        QCOMPARE(w.field<QLineEdit>("nPort")->text(), QStringLiteral("8765"));
        QCOMPARE(w.field<QLabel>("nState")->text(), QStringLiteral("Desligada"));
        w.field<QCheckBox>("nOn")->setChecked(true);
        w.type("nPort", QString::number(freeTcpPort()));
        QVERIFY(w.ok());
        QVERIFY(w.network().server());
        QVERIFY(w.network().server()->listening());
        QVERIFY(w.open());
        w.field<QCheckBox>("nOn")->setChecked(false);
        QVERIFY(w.ok());
        QVERIFY(!w.network().server());
        QVERIFY(w.end());

        QVERIFY(w.open());
        w.field<QTabWidget>("sTabs")->setCurrentIndex(2);
        QCOMPARE(w.field<QLabel>("nState")->text(), QStringLiteral("Desligada"));
        const quint16 port = freeTcpPort();
        w.field<QCheckBox>("nOn")->setChecked(true);
        w.type("nPort", QString::number(port));
        QVERIFY(w.ok());
        // Between shows the setting is stored but no port is opened; the state text says it will
        // open when presenting.
        QVERIFY(!w.network().server());
        QCOMPARE(w.network().stateText(), QStringLiteral("Abre-se ao apresentar"));

        // Codes made new for each show.
        QVERIFY(w.present());
        QVERIFY(w.network().server());
        QCOMPARE(w.network().server()->port(), port);
        // Taken as a copy, because the server it comes from is gone once the show ends.
        const QString first = w.network().server()->codes().viewer();
        QVERIFY(w.end());
        QVERIFY(w.present());
        const QString second = w.network().server()->codes().viewer();
        QVERIFY(first != second);

        // Moved during the show, and the codes kept from now on.
        QVERIFY(w.open());
        QCOMPARE(w.field<QLabel>("nState")->text(), QStringLiteral("A escutar em 127.0.0.1:%1 · 0 telemóveis").arg(port));
        const quint16 moved = freeTcpPort();
        // The new port and the kept codes go in with a single OK, while the show is running.
        w.type("nPort", QString::number(moved));
        w.field<QCheckBox>("nKeepCodes")->setChecked(true);
        QVERIFY(w.ok());
        QVERIFY(w.network().server());
        QCOMPARE(w.network().server()->port(), moved);
        // Read after the move, so the comparison is between this show and the next one, not with
        // the code used before the port changed.
        const QString kept = w.network().server()->codes().viewer();
        QVERIFY(w.end());
        QVERIFY(w.present());
        QCOMPARE(w.network().server()->codes().viewer(), kept);

        // Off during the show: closed at once.
        QVERIFY(w.open());
        w.field<QCheckBox>("nOn")->setChecked(false);
        QVERIFY(w.ok());
        QVERIFY(!w.network().server());
        QVERIFY(w.end());
    }

    void learnedFromAJackPort()
    {
        JackServer jack;
        // An empty string means the JACK server is up; otherwise the text is the reason and
        // becomes the failure message.
        const QString down = jack.start();
        QVERIFY2(down.isEmpty(), qPrintable(down));
        Window w;
        QVERIFY(w.open());
        w.field<QCheckBox>("cMidiJack")->setChecked(true);
        QCOMPARE(w.field<QComboBox>("cMidiPort")->currentData().toString(), QString());
        // The button turns into a stop button while the page listens, and goes back to its first
        // text once a note is heard.
        w.field<QPushButton>("cLearn_go")->click();
        QCOMPARE(w.field<QLabel>("cHeard_go")->text(), QStringLiteral("À espera de uma nota ou de um controlador…"));
        QCOMPARE(w.field<QPushButton>("cLearn_go")->text(), QStringLiteral("Parar"));

        // The desk connects to the port opened to learn, as it will to the console's.
        RtMidiOut desk(RtMidi::UNIX_JACK, "desk");
        // Finds the program's port by a part of its name and connects to the first match. False
        // when the port is not there, so a caller can try again until it appears.
        const auto connect = [&desk] {
            for (unsigned i = 0; i < desk.getPortCount(); ++i)
                if (QString::fromStdString(desk.getPortName(i)).contains(QLatin1String(remote::midi::MidiControl::ownPort))) {
                    desk.openPort(i);
                    return true;
                }
            return false;
        };
        QVERIFY(connect());
        // Takes the bytes by value because sendMessage() wants a pointer to a vector, which a
        // braced list cannot give.
        const auto send = [&desk](std::vector<unsigned char> b) { desk.sendMessage(&b); };
        send({0x91, 62, 0});   // a note-off first: no press
        // In 0x91 the 9 is a note-on and the 1 is the channel counted from zero, hence "canal 2"
        // on the page. 62 is the note and 90 the velocity.
        send({0x91, 62, 90});
        QTRY_COMPARE(w.field<QLabel>("cHeard_go")->text(), QStringLiteral("Nota 62, canal 2"));
        QCOMPARE(w.field<QPushButton>("cLearn_go")->text(), QStringLiteral("Aprender"));
        QVERIFY(w.field<QPushButton>("cForget_go")->isEnabled());
        w.field<QCheckBox>("cMidiOn")->setChecked(true);
        QVERIFY(w.ok());
        // Compared as text, so the order of the keys counts too, and no other command may have
        // been given a note.
        QCOMPARE(QString::fromStdString(w.record()["midi"]["map"].dump()),
                 QStringLiteral(R"({"go":{"type":"note","number":62,"channel":2}})"));
        // An RtMidiOut holds one connection at a time, so this one has to be closed before
        // connect() can open the console's port.
        desk.closePort();
        QVERIFY(w.remote().midi());

        // The console's own port now: the learned note is a GO.
        QTRY_VERIFY(connect());
        QVERIFY(w.present());
        presentation::ShowModel *show = w.presenting().show();
        // The show has to start in black, or the change after the note would prove nothing.
        QVERIFY(show->state().black);
        send({0x91, 62, 90});
        QTRY_VERIFY(!show->state().black && !show->state().onAir.number.isEmpty());

        // Forgotten, it does nothing.
        QVERIFY(w.end());
        QVERIFY(w.open());
        w.field<QPushButton>("cForget_go")->click();
        QCOMPARE(w.field<QLabel>("cHeard_go")->text(), QStringLiteral("—"));
        QVERIFY(w.ok());
        // Forgetting removes the whole entry: the map is an empty object, without a "go" left
        // behind.
        QCOMPARE(QString::fromStdString(w.record()["midi"]["map"].dump()), QStringLiteral("{}"));
        desk.closePort();
        QTest::qWait(300);   // JACK settles its graph before the console's port goes
    }
};

QTEST_MAIN(SettingsPagesTest)
#include "tst_settings_pages.moc"
