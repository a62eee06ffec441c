// OSC against real peers on the loopback: Debian's oscsend, and clients
// written here with liblo's own API (UDP, and TCP with SLIP framing). The
// show is a real one; its keys are the show's own commands.
#include "remote/control/osc/OscControl.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "services/log/EventLog.h"

#include "../services/MemoryStore.h"
#include "LoInbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <lo/lo.h>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote;
using ombrel::app::EventLog;
using ombrel::app::LogChannel;

namespace {

// "L1" … "L20" numbered 5 by 5: L17 is 85.
std::unique_ptr<ConsoleModel> rules()
{
    // Twenty one-line blocks, separated by blank lines. The tests count on the numbers that come
    // out: L1 is 5, L10 is 50, L18 is 90, and 7 belongs to no surtitle.
    QString text;
    for (int i = 1; i <= 20; ++i)
        text += QStringLiteral("L%1\n\n").arg(i);
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

// One show with an OSC control attached, built afresh by each test so that ports, log and state on
// air don't carry over. Member order matters: the log refers to the store, the core is given the
// show's address, and the control is built on the core. Members die in reverse order, so each goes
// before what it leans on.
struct Rig {
    MemoryStore store;
    EventLog log{store};
    ShowModel show{rules(), {}};
    ShowCommands core{log.logger(LogChannel::Pres)};
    std::unique_ptr<osc::Control> osc;
    Inbox replies;

    explicit Rig(OscSettings settings = {}, qint64 minGoMs = 0)
    {
        // Published before the control is added as an output, so this change does not go through
        // it.
        show.publish(ShowChange::Start);
        core.setShow(&show);
        core.setMinGoInterval(minGoMs);
        // The settings come by value and these two fields are overwritten, so a test passes in
        // only what it is about, such as a passcode or a list of allowed senders.
        settings.on = true;
        settings.port = 0;   // any free port
        osc = std::make_unique<osc::Control>(core, settings, log.logger(LogChannel::Pres));
        show.addOutput(osc.get());
    }
    // The show holds a bare pointer to the control, so it has to let go before the unique_ptr
    // destroys it.
    ~Rig() { show.removeOutput(osc.get()); }
    // The control's start() returns the reason for a failure, and an empty text means it is
    // listening.
    bool start() { return osc->start().isEmpty(); }
    // The settings ask for port 0, so the real port has to be read from the control, once it has
    // started.
    QString port() const { return QString::number(osc->port()); }

    // oscsend, Debian's own: "path" or "path types values…".
    void oscsend(const QStringList &message)
    {
        // The exit code says only that the message was sent. Whether the control took it shows in
        // a reply, the log or the state on air.
        QProcess p;
        p.start(QStringLiteral("oscsend"), QStringList{QStringLiteral("127.0.0.1"), port()} + message);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }
    // Each oscsend run is a process of its own and is gone by the time an answer comes, so replies
    // are directed to the inbox's port. The setting has to hold for later runs from the same host.
    void askReplies() { oscsend({QStringLiteral("/ombrel/replyport"), QStringLiteral("i"), QString::number(replies.port())}); }
    // Sends `message` and waits for its reply.
    QString ask(const QStringList &message)
    {
        // The reply's address is the prefix followed by the address that was sent: "/go" is
        // answered at "/ombrel/reply/go". Call askReplies() first, or the answer does not go to
        // this inbox.
        oscsend(message);
        return brief(replies.wait(QStringLiteral("/ombrel/reply") + message.front()));
    }
    // The number on air, "B" in blackout, "—" before the first.
    QString live() const
    {
        // The index is tested before blackout, so a show that is black with nothing put on air yet
        // still reads as "—".
        const ShowState &s = show.state();
        return s.onAir.index < 0 ? QStringLiteral("—") : s.black ? QStringLiteral("B") : s.onAir.number;
    }
    bool logged(const QString &part) const
    {
        // Looks for a part of the text in the whole log so far, so an entry from an earlier step
        // of the same test also counts.
        for (const auto &e : log.entries())
            if (e.m.contains(part))
                return true;
        return false;
    }
};

// A JSON string gives its content without quotes and other values give their JSON form: "90" and
// 90 both read as 90, and false reads as "false".
QString text(const Json &j)
{
    return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString::fromStdString(j.dump());
}

} // namespace

// Every test drives a real control over loopback sockets and judges it by what a client or an
// operator would notice: the reply, the number on air, the log, the connection count. Replies and
// log entries arrive through sockets and events, so the checks wait with a limit instead of
// looking once.
class OscPeersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A failure here keeps Qt Test from running the other test functions, so a missing tool
        // gives one clear message instead of a timeout in each test.
        if (QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty())
            QFAIL("oscsend is missing: ./ombrel.sh installs liblo-tools");
    }

    void fromOscsend_data()
    {
        // Each message "path[ types values]" sent in turn; the last reply and what is on air then.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("live");
        QTest::newRow("go puts the first surtitle on air") << QStringList{"/ombrel/go"} << "ok 5" << "5";
        QTest::newRow("cue 85 shows 85") << QStringList{"/ombrel/cue/85"} << "ok 85" << "85";
        // Arming alone puts nothing on air but changes what the next GO takes: without it the
        // reply would be "ok 5".
        QTest::newRow("arm then go") << QStringList{"/ombrel/cue/85/arm", "/ombrel/go"} << "ok 85" << "85";
        QTest::newRow("the other dialect") << QStringList{"/go", "/cue/50/start"} << "ok 50" << "50";
        // Blackout covers the surtitle without forgetting it: the reply still names 5 while live()
        // says "B".
        QTest::newRow("blackout 1 over a surtitle") << QStringList{"/ombrel/go", "/ombrel/blackout i 1"} << "ok 5" << "B";
        // T and F are type tags that carry the value themselves, so no argument follows them.
        QTest::newRow("blackout T F") << QStringList{"/ombrel/go", "/ombrel/blackout T", "/ombrel/blackout F"} << "ok 5" << "5";
        QTest::newRow("a number with no surtitle") << QStringList{"/ombrel/cue/7"} << "error não há legenda 7" << "—";
        QTest::newRow("an unknown address") << QStringList{"/ombrel/fire"} << "error endereço desconhecido" << "—";
        // With nothing on air yet, "ok" comes without a number.
        QTest::newRow("status changes nothing") << QStringList{"/ombrel/status"} << "ok" << "—";
    }

    void fromOscsend()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, reply);
        QFETCH(QString, live);
        Rig rig;
        QVERIFY(rig.start());
        // The reply to this request is waited for, so the port is known to be in force before the
        // first message of the row is sent.
        rig.askReplies();
        QCOMPARE(brief(rig.replies.wait(QStringLiteral("/ombrel/reply/ombrel/replyport"))), QStringLiteral("ok"));
        QString last;
        // Splitting at spaces gives oscsend its arguments: "/ombrel/blackout i 1" becomes address,
        // types and value. A value in these rows therefore can't hold a space.
        for (const QString &m : messages)
            last = rig.ask(m.split(QLatin1Char(' ')));
        QCOMPARE(last, reply);
        QCOMPARE(rig.live(), live);
    }

    void secondGoInsideTheMinimumTimeIsIgnored()
    {
        // A minute is far longer than the test takes, so the second GO falls inside the interval
        // even on a slow machine.
        Rig rig({}, 60'000);
        QVERIFY(rig.start());
        // The messages leave through the inbox's own server, so the control can answer the port
        // they came from and no reply port has to be set.
        lo_address to = lo_address_new("127.0.0.1", qPrintable(rig.port()));
        for (int i = 0; i < 2; ++i) {
            lo_message m = lo_message_new();
            lo_send_message_from(to, rig.replies.server(), "/ombrel/go", m);
            lo_message_free(m);
        }
        lo_address_free(to);
        // Both replies have the same address. Each wait takes one out of the inbox, so the first
        // GO's answer is read here and the second's on the next line.
        QCOMPARE(brief(rig.replies.wait(QStringLiteral("/ombrel/reply/ombrel/go"))), QStringLiteral("ok 5"));
        QVERIFY(brief(rig.replies.wait(QStringLiteral("/ombrel/reply/ombrel/go"))).startsWith(QStringLiteral("error GO ignorado")));
        QCOMPARE(rig.live(), QStringLiteral("5"));
        QVERIFY(rig.logged(QStringLiteral("GO ignorado (OSC 127.0.0.1)")));
    }

    void passcode_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QString>("live");
        const QString denied = QStringLiteral("denied sem autorização: envie primeiro /ombrel/connect com o código");
        QTest::newRow("without the passcode every command is denied")
            << QStringList{"/ombrel/go", "/ombrel/cue/85", "/ombrel/status"} << QStringList{denied, denied, denied} << "—";
        QTest::newRow("a wrong passcode is denied and changes nothing")
            << QStringList{"/ombrel/connect s palpite", "/ombrel/go"} << QStringList{"denied código errado", denied} << "—";
        // The same GO is denied before the passcode and obeyed after it. Connect and GO come from
        // separate oscsend runs, so the permission has to outlast the socket that sent the
        // passcode.
        QTest::newRow("the right one lets the commands in")
            << QStringList{"/ombrel/go", "/ombrel/connect s segredo", "/ombrel/go"} << QStringList{denied, "ok", "ok 5"} << "5";
    }

    void passcode()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, replies);
        QFETCH(QString, live);
        OscSettings settings;
        // This has to be the word that the last row sends with connect, or that row is denied as
        // well.
        settings.passcode = Passcode::of(QStringLiteral("segredo"));
        Rig rig(settings);
        QVERIFY(rig.start());
        // No passcode has been given at this point, yet the denials below are read from the inbox:
        // the reply port has to be accepted from a sender that is not connected.
        rig.askReplies();
        QStringList got;
        for (const QString &m : messages)
            got << rig.ask(m.split(QLatin1Char(' ')));
        QCOMPARE(got, replies);
        QCOMPARE(rig.live(), live);
        // Logged once per sender, however many it sent; never the passcode.
        int refusals = 0;
        for (const auto &e : rig.log.entries()) {
            refusals += e.m.contains(QStringLiteral("recusados")) ? 1 : 0;
            // Both the right word and the wrong guess are looked for, since a mistyped passcode
            // can give away the real one.
            QVERIFY(!e.m.contains(QStringLiteral("segredo")) && !e.m.contains(QStringLiteral("palpite")));
        }
        QVERIFY(refusals <= 1);
    }

    void senderNotAllowedIsNotAnswered()
    {
        OscSettings settings;
        // This address is reserved for documentation, so the loopback sender is certain not to be
        // on the list.
        settings.allowed = QStringList{QStringLiteral("192.0.2.7")};
        Rig rig(settings);
        QVERIFY(rig.start());
        // Sent without ask(), which would wait for a reply that is not due.
        rig.oscsend({QStringLiteral("/ombrel/replyport"), QStringLiteral("i"), QString::number(rig.replies.port())});
        rig.oscsend({QStringLiteral("/ombrel/go")});
        // "no reply" is what a wait that ran out reads as. Passing takes the full 1500 ms, because
        // silence has to be watched to its end.
        QCOMPARE(brief(rig.replies.wait(QStringLiteral("/ombrel/reply/ombrel/go"), 1500)), QStringLiteral("no reply"));
        QCOMPARE(rig.live(), QStringLiteral("—"));
        QTRY_VERIFY(rig.logged(QStringLiteral("lista de permitidos (127.0.0.1)")));
    }

    // Clients with liblo's own API over TCP, in the framing of OSC 1.1
    // (SLIP) and of OSC 1.0 (sizes), which liblo's tools still speak. liblo
    // reads replies only in the second: there the whole round trip is
    // liblo's, subscription and its end when the connection closes included.
    void tcpFromLiblo_data()
    {
        QTest::addColumn<bool>("slip");
        QTest::newRow("SLIP") << true;
        QTest::newRow("sizes") << false;
    }

    void tcpFromLiblo()
    {
        QFETCH(bool, slip);
        Rig rig;
        QVERIFY(rig.start());
        // Held by pointer so that the test can destroy it before the end and watch the connection
        // close.
        auto inbox = std::make_unique<Inbox>(LO_TCP);
        Inbox &tcp = *inbox;
        lo_address to = lo_address_new_with_proto(LO_TCP, "127.0.0.1", qPrintable(rig.port()));
        // Without this call liblo puts a size before each packet, which is what the other row
        // tests.
        if (slip)
            QCOMPARE(lo_address_set_stream_slip(to, 1), 0);
        // Sending from the inbox's server ties the connection to it, so what the control writes
        // back on that connection can be read there.
        auto send = [&](const char *path, std::optional<int> arg = {}) {
            lo_message m = lo_message_new();
            if (arg)
                lo_message_add_int32(m, *arg);
            QVERIFY(lo_send_message_from(to, tcp.server(), path, m) >= 0);
            lo_message_free(m);
        };
        send("/ombrel/go");
        send("/ombrel/cue/85");
        // Waits for the state, because the SLIP row has no replies to wait for. Reaching 85 shows
        // that the second message was taken.
        QTRY_COMPARE(rig.live(), QStringLiteral("85"));
        // Two messages over one connection count as one client, not two.
        QCOMPARE(rig.osc->connectedCount(), 1);
        if (!slip) {
            QCOMPARE(brief(tcp.wait(QStringLiteral("/ombrel/reply/ombrel/go"))), QStringLiteral("ok 5"));
            QCOMPARE(brief(tcp.wait(QStringLiteral("/ombrel/reply/ombrel/cue/85"))), QStringLiteral("ok 85"));
            send("/ombrel/subscribe", 1);
            // The answer to subscribe already names what is on air, so a client that joins late
            // knows where the show is.
            QCOMPARE(brief(tcp.wait(QStringLiteral("/ombrel/reply/ombrel/subscribe"))), QStringLiteral("ok 85"));
            rig.show.go();   // the console's Enter
            // A change made away from OSC has to reach the subscriber as well. The surtitle after
            // 85 is 90, whose text is L18.
            const auto live = tcp.wait(QStringLiteral("/ombrel/live"));
            QVERIFY(live);
            QCOMPARE(text(live->json["live"]["number"]), QStringLiteral("90"));
            QCOMPARE(text(live->json["live"]["text"]), QStringLiteral("L18"));
            // Sent without any change in the show, so a quiet show can be told from a dead
            // connection.
            QVERIFY(tcp.wait(QStringLiteral("/ombrel/heartbeat"), 3000));
        }
        lo_address_free(to);
        inbox.reset();   // liblo's server holds the connection
        QTRY_COMPARE(rig.osc->connectedCount(), 0);
    }

    // A SLIP client of its own, framing as OSC 1.1 advises (END before and
    // after), reads its replies and its subscription on the same connection.
    void tcpSlipRepliesOnTheSameConnection()
    {
        Rig rig;
        QVERIFY(rig.start());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, rig.osc->port());
        QVERIFY(socket.waitForConnected(5000));
        auto frame = [](QByteArray packet) -> QByteArray {
            // ESC has to be escaped before END. The other way round, C0 would become DB DC and
            // then DB DD DC, which decodes to the two bytes DB DC instead of C0.
            packet.replace("\xDB", "\xDB\xDD").replace("\xC0", "\xDB\xDC");
            return "\xC0" + packet + "\xC0";
        };
        // The length is given because the bytes hold zeros, at which a plain literal would end.
        // The address takes 17 bytes padded to 20, the type tags 4 and the integer 1 another 4,
        // which makes 28.
        const QByteArray subscribe("/ombrel/subscribe\0\0\0,i\0\0\0\0\0\1", 28);
        socket.write(frame(subscribe));
        osc::SlipDecoder decoder;
        std::vector<osc::Message> got;
        // Takes the first message with this address out of what has arrived, reading more until
        // five seconds have passed. Messages with other addresses stay in the list for a later
        // call, so a heartbeat in between does no harm.
        auto waitFor = [&](const QString &path) -> std::optional<osc::Message> {
            QDeadlineTimer deadline(5000);
            while (!deadline.hasExpired()) {
                for (auto it = got.begin(); it != got.end(); ++it)
                    if (it->path == path) {
                        // Copied before the erase, which leaves the iterator invalid.
                        osc::Message m = *it;
                        got.erase(it);
                        return m;
                    }
                // waitForReadyRead() serves this socket alone. Other work on this thread's event
                // loop gets its turn here.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (socket.waitForReadyRead(5))
                    for (const QByteArray &p : decoder.feed(socket.readAll()))
                        for (osc::Message &m : osc::unpack(p).messages)
                            got.push_back(m);
            }
            return std::nullopt;
        };
        QVERIFY(waitFor(QStringLiteral("/ombrel/reply/ombrel/subscribe")));
        rig.show.go();
        const auto live = waitFor(QStringLiteral("/ombrel/live"));
        QVERIFY(live);
        // The state travels as JSON text in the message's first argument.
        QCOMPARE(text(Json::parse(live->args.value(0).s.toStdString())["live"]["number"]), QStringLiteral("5"));
        socket.disconnectFromHost();
        QTRY_COMPARE(rig.osc->connectedCount(), 0);
    }

    void udpSubscriberGetsEveryChange()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.askReplies();
        QCOMPARE(rig.ask({QStringLiteral("/ombrel/subscribe"), QStringLiteral("i"), QStringLiteral("1")}), QStringLiteral("ok"));
        // Two changes in a row with no wait between them: each has to be sent as a message of its
        // own, not merged into the last state.
        rig.show.go();
        rig.show.blackout();
        const auto first = rig.replies.wait(QStringLiteral("/ombrel/live"));
        const auto second = rig.replies.wait(QStringLiteral("/ombrel/live"));
        QVERIFY(first && second);
        QCOMPARE(text(first->json["live"]["number"]), QStringLiteral("5"));
        // Each message carries the state of its own moment, so the first still says false although
        // blackout was on before it was read.
        QCOMPARE(text(first->json["black"]), QStringLiteral("false"));
        QCOMPARE(text(second->json["black"]), QStringLiteral("true"));
        QCOMPARE(rig.ask({QStringLiteral("/ombrel/subscribe"), QStringLiteral("i"), QStringLiteral("0")}), QStringLiteral("ok 5"));
        // After subscribe 0 this change has to stay silent, and the wait below watches for half a
        // second.
        rig.show.go();
        QVERIFY(!rig.replies.wait(QStringLiteral("/ombrel/live"), 500));
    }

    // Broken packets of every kind, a 1 MB frame and 1000-deep bundles over
    // TCP, and a flood: nothing crashes, the keys still cue, a well-formed
    // GO is still answered, and the log says what was dropped.
    void badInputLeavesTheShowRunning()
    {
        Rig rig;
        QVERIFY(rig.start());
        const quint16 port = rig.osc->port();
        QUdpSocket udp;
        // In order: an unknown type tag, two integers announced but one sent, an address with no
        // end, a bundle element that claims 65535 bytes, a size that is not a multiple of 4, and a
        // large datagram of END bytes, which mean nothing special over UDP. The lengths are
        // explicit because of the zeros inside.
        const QList<QByteArray> broken{
            QByteArray("/ombrel/go\0\0,q\0\0", 16), QByteArray("/ombrel/go\0\0,ii\0\0\0\0\1", 20), QByteArray("/omb", 4),
            QByteArray("#bundle\0\0\0\0\0\0\0\0\0\0\0\xff\xff", 20), QByteArray(3, '\0'), QByteArray(60000, '\xC0')};
        for (const QByteArray &b : broken)
            udp.writeDatagram(b, QHostAddress::LocalHost, port);
        // The core is a well-formed GO, so a control that opened every layer would put 5 on air
        // and fail the check further down. Each layer adds 20 bytes: 16 + 1000 × 20 = 20016, well
        // under 64 KB, so the depth is what gets it refused and not the size.
        QByteArray deep("/ombrel/go\0\0,\0\0\0", 16);
        for (int i = 0; i < 1000; ++i) {
            // The size is that of the content before this layer is added, high byte first: 16 on
            // the first turn, then 36.
            const quint32 n = quint32(deep.size());
            const char size[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
            deep = QByteArray("#bundle\0", 8) + QByteArray(8, '\0') + QByteArray(size, 4) + deep;
        }
        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(tcp.waitForConnected(5000));
        // The frames share one connection, so the decoder has to skip this one to its end before
        // it meets the next.
        tcp.write(osc::slipEncode(QByteArray(1 << 20, 'x')));
        tcp.write(osc::slipEncode(deep));
        tcp.write(QByteArray(1 << 16, '\xDB'));   // escapes that never end
        QVERIFY(tcp.waitForBytesWritten(5000));
        const QByteArray status("/ombrel/status\0\0,\0\0\0", 20);
        // These are well-formed and change nothing in the show, so what they test is the limit on
        // messages per second and not the parser.
        for (int i = 0; i < 3000; ++i)
            udp.writeDatagram(status, QHostAddress::LocalHost, port);
        QTRY_VERIFY_WITH_TIMEOUT(rig.logged(QStringLiteral("por segundo")), 5000);
        QTRY_VERIFY(rig.logged(QStringLiteral("pacotes ignorados (n")));   // "não é…": read and refused by liblo
        QTRY_VERIFY(rig.logged(QStringLiteral("mais de 64 KB")));
        QTest::qWait(1100);   // out of the flood's second

        QCOMPARE(rig.live(), QStringLiteral("—"));   // nothing broken was obeyed
        rig.show.go();   // the keys still cue
        QCOMPARE(rig.live(), QStringLiteral("5"));
        // Asked anew after the flood. A reply shows that the control still reads, obeys and
        // answers.
        rig.askReplies();
        QVERIFY(rig.ask({QStringLiteral("/ombrel/status")}).startsWith(QStringLiteral("ok")));
    }

    void portTakenIsReported()
    {
        Rig first;
        QVERIFY(first.start());
        OscSettings settings;
        settings.on = true;
        settings.port = first.osc->port();
        // Shares the first control's core but is not added to the show as an output, so it needs
        // no removal at the end.
        osc::Control second(first.core, settings, first.log.logger(LogChannel::Pres));
        QVERIFY(second.start().contains(QStringLiteral("não foi possível escutar")));
        QVERIFY(!second.listening());
        // A control that isn't listening shows nothing in the footer, while the first goes on as
        // before with its port and no clients.
        QCOMPARE(second.footerText(), QString());
        QCOMPARE(first.osc->footerText(), QStringLiteral("OSC %1 · 0 ligados").arg(first.port()));
    }
};

// A QCoreApplication is enough for sockets and processes, so no display is needed. The moc file is
// included below because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(OscPeersTest)
#include "tst_osc_peers.moc"
