// Two editor windows in one process as two computers on the loopback, each
// presenting its own copy of the script with its local network open: the
// second follows the first, mirrors its console with its projection dark
// and its keys still, takes the show over with F8 at the step on air, and
// the first, told of it, follows the second. A copy with one surtitle
// changed is reported before the show.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "app/RemoteControl.h"
#include "app/ShowFollow.h"
#include "app/ShowNetwork.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowRecorder.h"
#include "remote/follow/Follower.h"
#include "remote/network/NetworkServer.h"
#include "services/log/EventLog.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Services.h"
#include "editor/actions/ActionTable.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebSocket>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// Stands in for a real screen by appending what the show sends to a list. The list belongs to
// whoever creates the output, so its contents can still be read after the output has closed, and a
// later output can go on writing to the same one.
struct Output : presentation::ProjectionOutput {
    QList<presentation::ProjectionMessage> *sent;
    Output(QList<presentation::ProjectionMessage> *s) : sent(s) {}
    QString name() const override { return QStringLiteral("Projetor"); }
    void send(const presentation::ProjectionMessage &m) override { sent->append(m); }
    void close() override {}
};

// Builds a script of twelve surtitles numbered in fives, so surtitle n goes on air as 5n: "Legenda
// 3" is number 15. A non-empty argument replaces the text of the fourth, number 20, and leaves the
// count and the numbering as they were; with no argument two calls give identical bytes, which the
// tests of matching scripts rely on.
QByteArray scriptText(const QString &changed = {})
{
    QByteArray text = "#% Formato: 2\n#% Numeração: 5 em 5\n\n";
    for (int i = 1; i <= 12; ++i)
        text += (i == 4 && !changed.isEmpty() ? changed : QStringLiteral("Legenda %1").arg(i)).toUtf8() + "\n\n";
    return text;
}

// One editor window with its own script file, network and recorded projection. The constructor
// only prepares these; nothing is presented until present() is called, so a test can decide which
// computer starts first. The output opener keeps a pointer to this object, so it must stay where
// it was built.
struct Computer : EditorWindow {
    QList<presentation::ProjectionMessage> sent;
    explicit Computer(const QByteArray &text)
    {
        window->resize(1200, 800);
        window->show();
        const QString path = data.filePath(QStringLiteral("Tosca.ombrel"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();
        layer->editor()->openPaths({path});
        // The tests press Return several times in a row without a pause and count on each press
        // being taken as a GO; a minimum gap between GOs could swallow the second one.
        layer->editor()->remote().commands().setMinGoInterval(0);
        remote::NetworkStart start;
        // Port 0 lets the system pick a free port, so two computers in the same process don't
        // collide. The number actually chosen is read back from the server in to().
        start.port = 0;
        start.address = QHostAddress::LocalHost;
        auto network = std::make_unique<ShowNetwork>(start, presenting().profiles(),
                                                     layer->services().log.logger(LogChannel::Pres));
        // The commands are handed over before the move, since the local pointer is empty once
        // presenting owns the network.
        network->useCommands(&layer->editor()->remote().commands());
        presenting().setNetwork(std::move(network));
        // Each opening makes a new Output, but they all write to the same list. A second
        // presentation on this computer therefore appends after the messages of the first unless
        // the test clears the list.
        presenting().setOutputOpener([this] { return std::make_unique<Output>(&sent); });
    }
    Presenting &presenting() { return layer->editor()->presenting(); }
    ShowFollow &follow() { return layer->editor()->showFollow(); }
    presentation::ConsoleView *console() { return presenting().console(); }
    QString title() { return console()->label("cTitle")->text(); }
    QString onAir() { return presenting().show()->state().onAir.number; }
    // Triggers the menu's action and waits up to five seconds for the console to exist. It gives
    // false at once if the action is refused, and false after the wait if no console appears. It
    // doesn't wait for the network or for any question the show asks on starting.
    bool present()
    {
        return layer->editor()->actions().trigger(QStringLiteral("present")) && QTest::qWaitFor([this] { return console(); }, 5000);
    }
    // Gathers what a follower needs to reach another computer: the loopback address, the port its
    // server really got and its stage code. The main one must already be presenting, because its
    // running server is read here without a check for null.
    remote::follow::FollowStart to(Computer &main)
    {
        remote::follow::FollowStart s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = main.presenting().network()->server()->port();
        s.code = main.presenting().network()->server()->codes().stage();
        return s;
    }
    // Looks through the whole log kept so far, not just the newest entries, so the text given has
    // to be one that no earlier step of the same test could have written.
    bool logged(const QString &part)
    {
        for (const auto &e : layer->services().log.entries())
            if (e.m.contains(part))
                return true;
        return false;
    }
    // Sends the key to the window itself and not to the widget with the focus, so the result
    // doesn't depend on where the focus happens to be in either of the two windows.
    void key(int k) { QTest::keyClick(window.get(), Qt::Key(k)); }
};

} // namespace

class FollowPresentingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followAndTakeOver()
    {
        Computer main(scriptText()), second(scriptText());
        QVERIFY(main.present());
        QVERIFY(second.present());
        // The first GO comes before the second computer starts to follow, so the 5 it shows later
        // proves that a follower takes up the state already on air and not just the changes that
        // come after it links.
        main.key(Qt::Key_Return);
        second.follow().follow(second.to(main));
        // What crosses the sockets is awaited with QTRY; the plain checks that follow read things
        // that must already be true by then.
        QTRY_VERIFY(second.follow().follower()->linked());
        QTRY_COMPARE(second.onAir(), QStringLiteral("5"));
        QVERIFY(second.logged(QStringLiteral("O guião, o perfil e a letra são os mesmos que no principal")));
        QTRY_VERIFY(second.title().startsWith(QStringLiteral("A SEGUIR 127.0.0.1 · ")));
        QVERIFY(second.title().endsWith(QStringLiteral(" ms")));
        QVERIFY(second.sent.last().black);   // its projection stays dark

        // From 5 this goes to 10, to a blackout and then to 15, where the GO also lifts the
        // blackout. The follower's mirrored state must end at 15 and not black, while the last
        // message to its own projection is still black: the state it mirrors and the picture it
        // sends out are kept apart.
        main.key(Qt::Key_Return);
        main.key(Qt::Key_B);
        main.key(Qt::Key_Return);
        QTRY_COMPARE(second.onAir(), QStringLiteral("15"));
        QVERIFY(!second.presenting().show()->state().black);
        QVERIFY(second.sent.last().black);
        // Its keys do nothing but take over.
        second.key(Qt::Key_Return);
        // Were these keys obeyed, Return would move the second computer to 20 and B would set its
        // black. Its recorder must be empty too, since a show that is only mirrored is not
        // recorded.
        second.key(Qt::Key_B);
        QCOMPARE(second.onAir(), QStringLiteral("15"));
        QVERIFY(!second.presenting().show()->state().black);
        QVERIFY(second.presenting().recorder()->record().shows.isEmpty());

        // The take-over is checked without waiting: the second computer stops following within the
        // key press itself and needs no answer from the main one.
        second.key(Qt::Key_F8);
        QVERIFY(!second.follow().following());
        QVERIFY(second.title().startsWith(QStringLiteral("Apresentação · tomou o lugar de 127.0.0.1 às ")));
        // At the very state it mirrored: the audience's picture comes back on its screens.
        QVERIFY(!second.sent.last().black);
        // Number 15 is the third surtitle, 15 / 5 = 3; the next GO brings number 20 and so the
        // fourth.
        QCOMPARE(second.sent.last().text.first().first().text, QStringLiteral("Legenda 3"));
        second.key(Qt::Key_Return);
        QCOMPARE(second.onAir(), QStringLiteral("20"));
        QCOMPARE(second.sent.last().text.first().first().text, QStringLiteral("Legenda 4"));
        // Recording began with the take-over, so there is exactly one show here, where there was
        // none while following.
        QCOMPARE(second.presenting().recorder()->record().shows.size(), 1);

        // The main one hears of it, gives up its screens and follows.
        QTRY_VERIFY(main.follow().following());
        QVERIFY(main.logged(QStringLiteral("tomou o lugar desta apresentação")));
        QTRY_COMPARE(main.onAir(), QStringLiteral("20"));
        QVERIFY(main.sent.last().black);
        // Its record ends with its screens going dark; the new main one records on.
        const auto &mainCues = main.presenting().recorder()->record().shows.last().cues;
        // The main one already mirrors 20 at this point, yet its record has no cue for it: the
        // last cue is the black written when it gave up its screens.
        QCOMPARE(mainCues.last().kind, files::RecordedCue::Kind::Black);
        QCOMPARE(mainCues.size(), 5);   // 5, 10, blackout, 15, dark
        QTRY_VERIFY(main.title().startsWith(QStringLiteral("A SEGUIR 127.0.0.1")));
        QVERIFY(main.title().contains(QStringLiteral("tomado por 127.0.0.1 às ")));
        // The roles are now reversed, so Return on the former main one must move neither computer.
        main.key(Qt::Key_Return);
        QCOMPARE(second.onAir(), QStringLiteral("20"));
        QCOMPARE(main.onAir(), QStringLiteral("20"));
    }

    // The main one goes away without a word (killed, its network gone), the
    // follower takes over, and the main one is started again as a plain main
    // one: before its screens light it asks the computer that followed it,
    // finds the show taken over there and follows it, dark. Its own F8 then
    // takes the show back, and the other one follows.
    void aMainStartedAgainFollowsByItself()
    {
        Computer main(scriptText()), second(scriptText());
        QVERIFY(main.present());
        QVERIFY(second.present());
        main.key(Qt::Key_Return);
        second.follow().follow(second.to(main));
        QTRY_COMPARE(second.onAir(), QStringLiteral("5"));
        main.key(Qt::Key_Return);
        QTRY_COMPARE(second.onAir(), QStringLiteral("10"));
        // Ending the presentation drops the link, but the second computer doesn't take over by
        // itself; it keeps the role of follower, at step 10, until F8 is pressed.
        main.presenting().end();
        QTRY_VERIFY(!second.follow().follower()->linked());
        second.key(Qt::Key_F8);
        QVERIFY(!second.follow().following());

        // Forgets the first presentation's messages, which were lit, so that the loop further down
        // judges just those sent since the restart.
        main.sent.clear();
        QVERIFY(main.present());
        QTRY_VERIFY(main.follow().following());
        QVERIFY(main.logged(QStringLiteral("127.0.0.1 tomou o lugar desta apresentação às ")));
        QTRY_VERIFY(main.title().startsWith(QStringLiteral("A SEGUIR 127.0.0.1")));
        QVERIFY(main.title().contains(QStringLiteral("tomado por 127.0.0.1 às ")));
        // A presentation started afresh has nothing on air, so the 10 can only have come from the
        // second computer, which has not moved since it took over.
        QCOMPARE(main.onAir(), QStringLiteral("10"));
        second.key(Qt::Key_Return);
        QTRY_COMPARE(main.onAir(), QStringLiteral("15"));
        main.key(Qt::Key_Return);
        QCOMPARE(second.onAir(), QStringLiteral("15"));
        // Its screens never lit.
        for (const auto &m : main.sent)
            QVERIFY(m.black);

        // The same take-over in the other direction: the main one lights its screens at once, and
        // the other learns of it over the network and has to be waited for.
        main.key(Qt::Key_F8);
        QVERIFY(!main.follow().following());
        QVERIFY(!main.sent.last().black);
        QTRY_VERIFY(second.follow().following());
        QVERIFY(second.logged(QStringLiteral("tomou o lugar desta apresentação")));
        main.key(Qt::Key_Return);
        QTRY_COMPARE(second.onAir(), QStringLiteral("20"));
    }

    // Nobody it remembers answers: after a short wait it is the main one.
    void aMainStartedAgainWithNobodyToAsk()
    {
        Computer main(scriptText());
        {
            // The inner scope destroys the second computer, and its server with it, before the
            // main one presents again. The main one has had a follower to remember, but finds
            // nobody at that address.
            Computer second(scriptText());
            QVERIFY(main.present());
            QVERIFY(second.present());
            second.follow().follow(second.to(main));
            QTRY_VERIFY(second.follow().follower()->linked());
            main.presenting().end();
        }
        // present() returns while the question is still open, which is why the title can be
        // checked here without waiting.
        QVERIFY(main.present());
        QVERIFY(main.title().contains(QStringLiteral("a perguntar se outro computador lhe tomou o lugar")));
        // A GO pressed while the answer is pending is dropped, not kept for later: index -1 means
        // nothing is on air, and the first Return after the wait brings 5, not 10.
        main.key(Qt::Key_Return);
        QCOMPARE(main.presenting().show()->state().onAir.index, -1);
        QTRY_VERIFY(main.logged(QStringLiteral("Nenhum computador que seguia esta apresentação tem o espetáculo")));
        QVERIFY(!main.follow().following());
        QCOMPARE(main.title(), QStringLiteral("Apresentação"));
        main.key(Qt::Key_Return);
        QCOMPARE(main.onAir(), QStringLiteral("5"));
        QVERIFY(!main.sent.last().black);
    }

    void anotherScriptIsReported()
    {
        // Only the fourth surtitle differs, and 4 × 5 gives the 20 that the report names.
        Computer main(scriptText()), other(scriptText(QStringLiteral("Outra quarta legenda")));
        QVERIFY(main.present());
        QVERIFY(other.present());
        other.follow().follow(other.to(main));
        QTRY_VERIFY(!other.follow().differences().isEmpty());
        QCOMPARE(other.follow().differences(),
                 QStringList{QStringLiteral("o guião deste computador não é o mesmo: 1 legenda diferente (20)")});
        QVERIFY(other.logged(QStringLiteral("Não é o mesmo espetáculo que no principal: o guião deste computador não é o mesmo: "
                                            "1 legenda diferente (20)")));
        QTRY_VERIFY(other.title().contains(QStringLiteral("GUIÃO DIFERENTE")));
    }

    // Whoever holds the stage code can claim a take-over; the main one gives
    // up its screens only for a computer whose own server shows it as the
    // newer main one.
    void aClaimAloneTakesNothing_data()
    {
        // The port is the one the claimant says its own server listens on, and the text is what
        // the main one must log on receiving the claim.
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no way back") << 0 << "sem rede local própria não se pode confirmar";
        QTest::newRow("a way back where nothing answers") << 1 << "a confirmar na sua rede local";
    }
    void aClaimAloneTakesNothing()
    {
        QFETCH(int, port);
        QFETCH(QString, logged);
        Computer main(scriptText());
        QVERIFY(main.present());
        main.key(Qt::Key_Return);
        // A bare socket plays the claimant, so there is no second editor whose server could bear
        // the claim out. It says hello with the valid stage code first, so what is put to the test
        // is the claim and not the code.
        QWebSocket claim;
        claim.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(main.presenting().network()->server()->port())));
        QTRY_COMPARE(claim.state(), QAbstractSocket::ConnectedState);
        claim.sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"page\":\"seguir\",\"code\":\"%1\"}")
                                  .arg(main.presenting().network()->server()->codes().stage()));
        claim.sendTextMessage(QStringLiteral("{\"type\":\"takeover\",\"epoch\":{\"at\":9e12,\"by\":\"x\"},\"port\":%1,"
                                             "\"code\":\"c\"}").arg(port));
        QTRY_VERIFY(main.logged(logged));
        // That nothing happens can't be awaited with QTRY, which would pass at once. The pause
        // gives a wrongful surrender time to show itself; then the main one must still be lit and
        // still obey Return, going from 5 to 10.
        QTest::qWait(300);
        QVERIFY(!main.follow().following());
        QVERIFY(!main.sent.last().black);
        main.key(Qt::Key_Return);
        QCOMPARE(main.onAir(), QStringLiteral("10"));
    }

    // From the menu, with the stage page's address pasted from its QR code:
    // the code comes along with it.
    void followFromTheMenu()
    {
        Computer main(scriptText()), other(scriptText());
        QVERIFY(main.present());
        QVERIFY(other.present());
        main.key(Qt::Key_Return);
        QVERIFY(other.layer->editor()->actions().trigger(QStringLiteral("projFollow")));
        QList<QLineEdit *> fields;
        // The search runs again on each try while the dialog is being built, so the list is
        // emptied first; otherwise the same fields would be added twice.
        QTRY_VERIFY([&] {
            fields.clear();
            for (app::DialogLayer *layer : other.window->findChildren<app::DialogLayer *>())
                for (QLineEdit *e : layer->findChildren<QLineEdit *>())
                    if (e->isVisible())
                        fields << e;
            return fields.size() == 4;
        }());
        remote::NetworkServer &server = *main.presenting().network()->server();
        // No code is typed anywhere: the later comparison of the follower's code with the server's
        // shows that it was read out of this address.
        fields[0]->setText(server.addresses(QStringLiteral("palco")).last().toString());
        fields[2]->setText(QStringLiteral("0"));
        QPushButton *go = nullptr;
        for (QPushButton *b : other.window->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Seguir") && b->isVisible())
                go = b;
        // Stops the test here if no visible button carries that text, before the pointer is used.
        QVERIFY(go);
        go->click();
        // There may be no follower at all until the dialog's answer has been handled, so the
        // pointer is tested before it is asked for its link.
        QTRY_VERIFY(other.follow().follower() && other.follow().follower()->linked());
        QTRY_COMPARE(other.onAir(), QStringLiteral("5"));
        QCOMPARE(other.follow().follower()->options().code, server.codes().stage());
        QVERIFY(other.follow().following());
    }

    void wrongCodeIsRefused()
    {
        Computer main(scriptText()), other(scriptText());
        QVERIFY(main.present());
        QVERIFY(other.present());
        auto start = other.to(main);
        // A real code of the same server, but the viewer's and not the stage's, so the connection
        // is made and it is the code that gets refused.
        start.code = main.presenting().network()->server()->codes().viewer();
        other.follow().follow(start);
        QTRY_VERIFY(other.title().contains(QStringLiteral("RECUSADO: Código errado ou antigo")));
        // A refusal doesn't turn the computer back into a main one. It goes on as a follower, so
        // its Return puts nothing on air and the index stays at -1.
        QVERIFY(other.follow().following());
        other.key(Qt::Key_Return);
        QCOMPARE(other.presenting().show()->state().onAir.index, -1);
    }
};

QTEST_MAIN(FollowPresentingTest)
#include "tst_follow_presenting.moc"
