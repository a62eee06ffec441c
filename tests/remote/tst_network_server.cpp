// The show on the network, headless, over the loopback with real WebSocket
// and TCP clients: what each page is sent and when, who is let in, what is
// refused, and that a request never reaches past the server's own table.
#include "presentation/show/ShowModel.h"
#include "remote/network/NetworkServer.h"
#include "remote/network/PageCommands.h"
#include "remote/network/StateJson.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

using namespace ombrel;
using namespace ombrel::presentation;
using ombrel::remote::NetworkServer;

namespace {

// Surtitles with notes: "Um", "Dois" (two notes), "Três".
const char *script = "Um\n\nDois\n# entra o coro\n# luz baixa\n\nTrês\n";

// Builds the three-surtitle show that the server tests share. The blocks are numbered before
// buildSteps reads them, and the surtitles come out as 5, 10 and 15, the numbers commandsFromPages
// compares with. The console starts at position 0 with nothing on air, so the first go() brings up
// "Um".
std::unique_ptr<ShowModel> makeShow()
{
    script::Blocks blocks = script::parse(QString::fromUtf8(script));
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    // The picture's name travels in each state as its profile; whoIsLetIn looks for "Sala" to know
    // that the show's own picture reached the page.
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{QStringLiteral("Sala"), {}, {}});
}

// Flattens the rows of a state into one string to compare: the "t" of each run in a row is joined
// without a gap, and rows are parted by a slash. Two rows "Um" and "Dois" give "Um/Dois". An empty
// array gives an empty string, which is what the blackout check relies on.
QString plain(const QJsonArray &rows)
{
    QStringList out;
    for (const QJsonValue &row : rows) {
        QString r;
        for (const QJsonValue &run : row.toArray())
            r += run.toObject().value(QStringLiteral("t")).toString();
        out << r;
    }
    return out.join(QLatin1Char('/'));
}

// A page as the server sees it: a WebSocket that keeps what it is sent.
struct Page {
    // The handlers connected in the constructor hold the address of this Page, so a Page has to
    // stay where it was built. That is why connectionCap keeps its pages behind unique_ptr instead
    // of directly in a vector that moves its elements as it grows.
    QWebSocket socket;
    QStringList texts;
    // Stays -1 until the socket disconnects, a value no WebSocket close code can have, so a test
    // cannot take a page that is still open for one closed with a code.
    int closeCode = -1;
    bool closed = false;

    explicit Page(quint16 port)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &t) { texts << t; });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            closed = true;
            closeCode = socket.closeCode();
        });
        // Opening only starts here. The handshake goes on when the event loop turns, so a test
        // calls waitOpen() before it sends anything.
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    }
    // Stops waiting on a close as well as on a connection, so a refused page fails at once instead
    // of using up the five seconds. The wait turns the event loop, which is also what lets the
    // server on this thread answer.
    bool waitOpen() { return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, 5000) && !closed; }
    void send(const QJsonObject &o) { socket.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))); }
    void hello(const QString &page, const QString &code)
    {
        send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("page"), page}, {QStringLiteral("code"), code}});
    }
    // An index past the end gives an empty string, and that parses to an empty object. A check on
    // a message that never came therefore fails on its value instead of reading out of range.
    QJsonObject message(int i) const { return QJsonDocument::fromJson(texts.value(i).toUtf8()).object(); }
    // Searches from the newest message backwards, because answers, pings' replies and profiles
    // arrive among the states. With no state yet it gives an empty object.
    QJsonObject lastState() const
    {
        for (qsizetype i = texts.size() - 1; i >= 0; --i)
            if (message(int(i)).value(QStringLiteral("type")) == QLatin1String("state"))
                return message(int(i));
        return {};
    }
    // Counts every state since the page opened, not those since the last call. After the one sent
    // on hello, the first change is awaited with waitStates(2), the next with waitStates(3). More
    // states than asked for also satisfy it.
    bool waitStates(int n)
    {
        return QTest::qWaitFor([&] {
            int states = 0;
            for (int i = 0; i < texts.size(); ++i)
                states += message(i).value(QStringLiteral("type")) == QLatin1String("state");
            return states >= n;
        }, 5000);
    }
    bool waitClosed() { return QTest::qWaitFor([this] { return closed; }, 8000); }
};

// Sends a request for `target` as it is, byte for byte, and gives back the
// status code and the body. The server runs on this thread: nothing here blocks.
std::pair<int, QByteArray> rawGet(quint16 port, const QByteArray &target)
{
    // A bare TCP socket, because an HTTP client may resolve the dots in a path before sending it,
    // and then "/../vista" would not reach the server in the form under test.
    QTcpSocket socket;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A status of -1 means the connection was never made. It differs from the 0 given further down
    // when bytes came back without a status, or none came at all.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000))
        return {-1, {}};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Whole once the headers and as many bytes as Content-Length says are in.
    const auto whole = [&] {
        // Until the blank line that ends the headers is in, there is no length to read. The wait
        // then ends only if the connection has dropped, since nothing more can come.
        const qsizetype end = reply.indexOf("\r\n\r\n");
        if (end < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        const QByteArray head = reply.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        // The name with its colon is 15 characters long, so the digits begin at or after at + 15:
        // with the name at 20, reading starts at 35 and runs to the end of that line. The head was
        // put in lower case first, because header names may come in any case. Without the header
        // the length counts as 0 and the reply is whole once its headers are.
        const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        // The 4 is the blank line's own "\r\n\r\n", which belongs to neither the headers nor the
        // body. With end at 100 and a length of 50, the reply is whole at 154 bytes.
        return reply.size() - end - 4 >= length;
    };
    QTest::qWaitFor(whole, 5000);
    const qsizetype space = reply.indexOf(' ');
    // In "HTTP/1.1 404 Not Found" the first space is at 8, so the three characters from 9 on are
    // "404".
    const int status = space < 0 ? 0 : reply.mid(space + 1, 3).toInt();
    const qsizetype bodyAt = reply.indexOf("\r\n\r\n");
    return {status, bodyAt < 0 ? QByteArray() : reply.mid(bodyAt + 4)};
}

} // namespace

// Each test, and each row of a test with data, starts its own server and show through
// startServer(), and cleanup() takes them down afterwards. No codes, connections or counts pass
// from one row to the next. Everything runs on one thread, so the server works only while a test
// waits.
class NetworkServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShowModel> show;
    std::unique_ptr<NetworkServer> server;

    // Takes the options by value and overwrites just the address and the port, so a test can
    // shorten a time or lower a cap and still stay on the loopback.
    void startServer(NetworkServer::Options options = {})
    {
        options.address = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free one, so tests running side by side do not collide.
        // The number is known after start(), and the pages read it from server->port().
        options.port = 0;
        server = std::make_unique<NetworkServer>(options);
        QCOMPARE(server->start(), std::nullopt);
        show = makeShow();
        show->addOutput(server.get());
        // The first publish gives state number 1, the seq a page sees when it is let in before any
        // change. Each later change adds one.
        show->publish(ShowChange::Start);
    }

private Q_SLOTS:
    // Qt Test runs this after every row, also after one that failed halfway. Either pointer may be
    // null: stateCarriesEachLanguage and codesAreLongAndFresh never call startServer(), and a
    // failed start returns before the show is made.
    void cleanup()
    {
        // The show was given a plain pointer to the server, so it is taken off the show's outputs
        // before the server is destroyed.
        if (show && server)
            show->removeOutput(server.get());
        server.reset();
        show.reset();
    }

    void whoIsLetIn_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("code");     // viewer, stage, wrong, none
        QTest::addColumn<bool>("letIn");
        QTest::newRow("audience with the viewer code") << "vista" << "viewer" << true;
        QTest::newRow("overlay with the viewer code") << "sobreposicao" << "viewer" << true;
        QTest::newRow("audience with the stage code") << "vista" << "stage" << true;
        QTest::newRow("stage with the stage code") << "palco" << "stage" << true;
        QTest::newRow("stage with the viewer code") << "palco" << "viewer" << false;
        QTest::newRow("a wrong code") << "vista" << "wrong" << false;
        QTest::newRow("an empty code") << "vista" << "none" << false;
        QTest::newRow("a page the server does not have") << "controlo" << "stage" << false;
    }

    // Let in: the complete state at once, without having to ask. Refused: a
    // message the page can show and the socket closed.
    void whoIsLetIn()
    {
        QFETCH(QString, page);
        QFETCH(QString, code);
        QFETCH(bool, letIn);
        startServer();
        // "wrong" is a freshly made code, so it has the form of a real one and is refused for its
        // value alone. "none" is an empty string, which must not count as a match either.
        const QString sent = code == QLatin1String("viewer") ? server->codes().viewer()
                             : code == QLatin1String("stage") ? server->codes().stage()
                             : code == QLatin1String("wrong") ? remote::AccessCodes::makeCode()
                                                              : QString();
        Page p(server->port());
        QVERIFY(p.waitOpen());
        p.hello(page, sent);
        if (letIn) {
            QVERIFY(p.waitStates(1));
            const QJsonObject s = p.lastState();
            QCOMPARE(s.value(QStringLiteral("seq")).toInt(), 1);
            QCOMPARE(s.value(QStringLiteral("black")).toBool(), true);
            QCOMPARE(s.value(QStringLiteral("picture")).toObject().value(QStringLiteral("profile")).toString(), QStringLiteral("Sala"));
            // Read as a double because the value is too large for an int, and toInt() would give
            // 0. The limit also tells milliseconds from seconds: the same moment counted in
            // seconds is a thousand times smaller and would fail.
            QVERIFY(s.value(QStringLiteral("serverMs")).toDouble() > 1.7e12);
            QCOMPARE(server->viewers(), 1);
        } else {
            QVERIFY(p.waitClosed());
            // WebSocket leaves the codes from 4000 to 4999 to applications. The same 4001 is
            // expected when renewed codes end a connection, so a page can take both as "this code
            // does not open the show".
            QCOMPARE(p.closeCode, 4001);
            // The refusal has to be the first message and to arrive before the close, because
            // after the close the page can be told nothing more.
            QCOMPARE(p.message(0).value(QStringLiteral("type")).toString(), QStringLiteral("refused"));
            QVERIFY(p.message(0).value(QStringLiteral("reason")).toString().contains(QStringLiteral("Código errado")));
            QCOMPARE(server->viewers(), 0);
        }
    }

    // After every change each page gets the new state; the audience's never
    // carries the next surtitle or the notes, the stage's carries both.
    void statesAfterChanges()
    {
        startServer();
        Page audience(server->port()), stage(server->port());
        QVERIFY(audience.waitOpen());
        QVERIFY(stage.waitOpen());
        audience.hello(QStringLiteral("vista"), server->codes().viewer());
        stage.hello(QStringLiteral("palco"), server->codes().stage());
        QVERIFY(audience.waitStates(1));
        QVERIFY(stage.waitStates(1));

        // The states are numbered 1 at the start, 2 and 3 for the two go() calls and 4 for the
        // blackout. Each wait lets the state out before the next change; without it the changes
        // would merge into one, as burstsSendTheNewest shows.
        show->go();
        QVERIFY(audience.waitStates(2));
        QVERIFY(stage.waitStates(2));
        QJsonObject a = audience.lastState();
        QCOMPARE(a.value(QStringLiteral("seq")).toInt(), 2);
        QCOMPARE(a.value(QStringLiteral("black")).toBool(), false);
        QCOMPARE(plain(a.value(QStringLiteral("rows")).toArray()), QStringLiteral("Um"));
        // Searches the raw text and not one field, so the next surtitle is found wherever in the
        // message it might have slipped in.
        QVERIFY(!audience.texts.last().contains(QStringLiteral("Dois")));
        const QJsonObject s = stage.lastState();
        QCOMPARE(plain(s.value(QStringLiteral("next")).toObject().value(QStringLiteral("rows")).toArray()), QStringLiteral("Dois"));
        QCOMPARE(s.value(QStringLiteral("nextNotes")).toArray(), (QJsonArray{QStringLiteral("entra o coro"), QStringLiteral("luz baixa")}));

        show->go();
        QVERIFY(audience.waitStates(3));
        QVERIFY(stage.waitStates(3));
        // "Dois" is on air now, so its notes belong to the current surtitle. Here they would leak
        // as "notes", where the check before covered them as part of what comes next.
        QVERIFY(!audience.texts.last().contains(QStringLiteral("entra o coro")));
        QCOMPARE(stage.lastState().value(QStringLiteral("notes")).toArray().size(), 2);

        show->blackout();
        QVERIFY(audience.waitStates(4));
        a = audience.lastState();
        QCOMPARE(a.value(QStringLiteral("black")).toBool(), true);
        QCOMPARE(plain(a.value(QStringLiteral("rows")).toArray()), QString());

        // A page that comes back gets the state as it is now.
        Page again(server->port());
        QVERIFY(again.waitOpen());
        again.hello(QStringLiteral("vista"), server->codes().viewer());
        QVERIFY(again.waitStates(1));
        // Connecting again does not count as a change: the number is still the 4 of the blackout,
        // and the page is not sent the three states before it.
        QCOMPARE(again.lastState().value(QStringLiteral("seq")).toInt(), 4);
    }

    // Every language's rows travel in one state, each page picking its own;
    // the fields pages read today stay as they were, and the audience never
    // gets the next surtitle in any language.
    void stateCarriesEachLanguage()
    {
        script::Blocks blocks = script::parse(QStringLiteral("#= Línguas: pt, en, fr\n\nUm\n#[en] One\n#[fr] Un\n\n"
                                                             "Dois\n#[en] Two\n"));
        script::computeSeq(blocks, false);
        auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
        // The languages are taken from the script's own first line. The state lists them in that
        // order, and the plain "rows" carry the text of the first, "pt".
        rules->setLanguages(script::scriptLanguages(blocks).all);
        ShowModel trilingual(std::move(rules), ShowModel::Picture{});
        trilingual.publish(ShowChange::Start);
        trilingual.go();
        const auto parsed = [&trilingual](bool stage) {
            return QJsonDocument::fromJson(remote::stateJson(trilingual.state(), stage, 0)).object();
        };
        QJsonObject a = parsed(false);
        QCOMPARE(a.value(QStringLiteral("languages")).toArray(), (QJsonArray{"pt", "en", "fr"}));
        QCOMPARE(plain(a.value(QStringLiteral("rows")).toArray()), QStringLiteral("Um"));
        const QJsonObject langs = a.value(QStringLiteral("langs")).toObject();
        QCOMPARE(plain(langs.value(QStringLiteral("pt")).toArray()), QStringLiteral("Um"));
        QCOMPARE(plain(langs.value(QStringLiteral("en")).toArray()), QStringLiteral("One"));
        QCOMPARE(plain(langs.value(QStringLiteral("fr")).toArray()), QStringLiteral("Un"));
        QVERIFY(!remote::stateJson(trilingual.state(), false, 0).contains("Two"));
        // The show was given an empty Picture, so this is the default look of the second language,
        // sent although nobody set it.
        QVERIFY(a.value(QStringLiteral("picture")).toObject().value(QStringLiteral("second")).toObject().value(QStringLiteral("italic")).toBool());

        const QJsonObject next = parsed(true).value(QStringLiteral("next")).toObject();
        QCOMPARE(plain(next.value(QStringLiteral("rows")).toArray()), QStringLiteral("Dois"));
        QCOMPARE(plain(next.value(QStringLiteral("langs")).toObject().value(QStringLiteral("en")).toArray()), QStringLiteral("Two"));
        // No French for it: missing, not empty, so a page tells a blank from a missing translation.
        QVERIFY(!next.value(QStringLiteral("langs")).toObject().contains(QStringLiteral("fr")));

        trilingual.blackout();
        a = parsed(false);
        // With the screen black no language keeps its text. Leaving it in "langs" would let a page
        // show a surtitle that "rows" no longer has.
        QVERIFY(a.value(QStringLiteral("langs")).toObject().isEmpty());
    }

    // States coming faster than the event loop turns reach a page as the newest one only.
    void burstsSendTheNewest()
    {
        startServer();
        Page p(server->port());
        QVERIFY(p.waitOpen());
        p.hello(QStringLiteral("vista"), server->codes().viewer());
        QVERIFY(p.waitStates(1));
        // The three calls run without a turn of the event loop between them, so nothing can be
        // sent until the wait below. Putting a wait between them would give three states and
        // defeat the test.
        show->go();
        show->go();
        show->go();
        QVERIFY(p.waitStates(2));
        // Gives a late, older state the time to arrive. Without this pause the count could be
        // right merely because the extra messages were still on their way.
        QTest::qWait(100);
        // One state for the hello and one for the three changes together.
        QCOMPARE(p.texts.size(), 2);
        QCOMPARE(plain(p.lastState().value(QStringLiteral("rows")).toArray()), QStringLiteral("Três"));
    }

    // Follows three connections through a renewal: two already let in, which are closed, and one
    // still without a hello, which stays open but is then held to the new codes.
    void newCodesCloseOldConnections()
    {
        startServer();
        const QString oldViewer = server->codes().viewer();
        const QString oldStage = server->codes().stage();
        Page a(server->port()), b(server->port()), waiting(server->port());
        QVERIFY(a.waitOpen() && b.waitOpen() && waiting.waitOpen());
        a.hello(QStringLiteral("vista"), oldViewer);
        b.hello(QStringLiteral("palco"), oldStage);
        QVERIFY(a.waitStates(1) && b.waitStates(1));
        // Two and not three: viewers() counts the pages that were let in, and "waiting" has not
        // said hello.
        QCOMPARE(server->viewers(), 2);

        server->renewCodes();
        QVERIFY(server->codes().viewer() != oldViewer);
        QVERIFY(a.waitClosed() && b.waitClosed());
        QCOMPARE(a.closeCode, 4001);
        // The reason differs from that of a wrong code although the close code is the same, so
        // whoever looks at the page learns why it stopped.
        QVERIFY(a.texts.last().contains(QStringLiteral("Os códigos mudaram")));
        QCOMPARE(server->viewers(), 0);

        // One that had not sent its code yet comes in with the new one, not the old.
        waiting.hello(QStringLiteral("vista"), oldViewer);
        QVERIFY(waiting.waitClosed());
        QCOMPARE(waiting.closeCode, 4001);
        Page fresh(server->port());
        QVERIFY(fresh.waitOpen());
        fresh.hello(QStringLiteral("vista"), server->codes().viewer());
        QVERIFY(fresh.waitStates(1));
    }

    void requestsServeOnlyTheTable_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("bodyStart");
        QTest::newRow("the audience's page") << QByteArray("/vista") << 200 << QByteArray("<!doctype html>");
        QTest::newRow("the stage's page") << QByteArray("/palco") << 200 << QByteArray("<!doctype html>");
        // The length is given because the bytes begin with a zero. Without it the array would end
        // there and be empty, and every body starts with an empty array.
        QTest::newRow("a carried letter") << QByteArray("/letra-atkinson-500.ttf") << 200 << QByteArray("\0\1\0\0", 4);
        QTest::newRow("a parent folder") << QByteArray("/../vista") << 404 << QByteArray();
        QTest::newRow("up and out") << QByteArray("/../../../../etc/passwd") << 404 << QByteArray();
        QTest::newRow("escaped dots") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << 404 << QByteArray();
        QTest::newRow("an escaped slash") << QByteArray("/..%2f..%2fetc%2fpasswd") << 404 << QByteArray();
        QTest::newRow("an absolute path") << QByteArray("/etc/passwd") << 404 << QByteArray();
        QTest::newRow("a doubled slash") << QByteArray("//etc/passwd") << 404 << QByteArray();
        QTest::newRow("an absolute address") << QByteArray("http://127.0.0.1/etc/passwd") << 404 << QByteArray();
        // The next rows ask for files by the names they have inside the program. The server
        // answers to the names in its table, so a real resource is still a 404 under its own path.
        QTest::newRow("a resource path") << QByteArray("/:/web/vista.html") << 404 << QByteArray();
        QTest::newRow("a resource's own name") << QByteArray("/vista.html") << 404 << QByteArray();
        QTest::newRow("a page's folder") << QByteArray("/vista/../palco") << 404 << QByteArray();
        QTest::newRow("a letter by its file's name") << QByteArray("/AtkinsonHyperlegibleNext_500Medium.ttf") << 404 << QByteArray();
    }

    void requestsServeOnlyTheTable()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, bodyStart);
        startServer();
        const auto [got, body] = rawGet(server->port(), target);
        QCOMPARE(got, status);
        // A failure prints the first 40 bytes of the body, enough to see which page came back in
        // place of the expected one.
        if (status == 200)
            QVERIFY2(body.startsWith(bodyStart), body.left(40).constData());
        else
            QVERIFY(!body.contains("root:"));
    }

    // The hello counts towards the rate: with 19 pings a page has sent 20 messages and stays, with
    // 20 it has sent 21 and is closed with 4008. The size is tried in the same way on both sides
    // of its limit, 4096 bytes and 4097.
    void pageLimits_data()
    {
        QTest::addColumn<int>("messages");   // pings after the hello
        QTest::addColumn<int>("bytes");      // of each ping
        QTest::addColumn<int>("closeCode");  // -1: still open
        QTest::newRow("twenty messages in a second") << 19 << 40 << -1;
        QTest::newRow("twenty-one messages in a second") << 20 << 40 << 4008;
        QTest::newRow("a message of 4 KB") << 1 << 4096 << -1;
        // The cast is needed because the column was declared as int, and Qt Test checks the type
        // of each value against its column.
        QTest::newRow("a message over 4 KB") << 1 << 4097 << int(QWebSocketProtocol::CloseCodeTooMuchData);
    }

    void pageLimits()
    {
        QFETCH(int, messages);
        QFETCH(int, bytes);
        QFETCH(int, closeCode);
        startServer();
        Page p(server->port());
        QVERIFY(p.waitOpen());
        p.hello(QStringLiteral("vista"), server->codes().viewer());
        QVERIFY(p.waitStates(1));
        const QString head = QStringLiteral("{\"type\":\"ping\",\"t\":\"");
        // Pads the ping to the exact size. The head is 20 characters and the closing quote and
        // brace 2, so a ping of 40 bytes takes 18 times "x" and one of 4096 takes 4074. All of it
        // is ASCII, so characters and bytes are the same number.
        const QString ping = head + QString(bytes - head.size() - 2, QLatin1Char('x')) + QStringLiteral("\"}");
        QCOMPARE(ping.toUtf8().size(), bytes);
        for (int i = 0; i < messages; ++i)
            p.socket.sendTextMessage(ping);
        if (closeCode < 0) {
            // Each ping is answered, so an accepted page ends with the first state and one reply
            // per ping: 20 texts for 19 pings.
            QVERIFY(QTest::qWaitFor([&] { return p.texts.size() == 1 + messages; }, 5000));
            QVERIFY(!p.closed);
            QCOMPARE(server->viewers(), 1);
        } else {
            QVERIFY(p.waitClosed());
            QCOMPARE(p.closeCode, closeCode);
            // The page can learn of the close before the server has handled the end of the
            // connection, so the count is waited for and not read once.
            QVERIFY(QTest::qWaitFor([&] { return server->viewers() == 0; }, 5000));
        }
    }

    // A socket that never sends its code does not keep a place.
    void silentPageIsLetGo()
    {
        NetworkServer::Options options;
        // Short enough to keep the test quick, but "gone" must still be able to connect and leave
        // by itself before the time is up.
        options.helloMs = 300;
        startServer(options);
        Page silent(server->port()), gone(server->port());
        QVERIFY(silent.waitOpen() && gone.waitOpen());
        gone.socket.close();
        QVERIFY(silent.waitClosed());
        QCOMPARE(silent.closeCode, 4004);
        // connections() also counts sockets that have not said hello, so 0 shows that both places
        // were freed: the one whose time ran out and the one that left early.
        QVERIFY(QTest::qWaitFor([&] { return server->connections() == 0; }, 5000));
    }

    // Past the cap a page is told the server is full; a place that frees is taken again.
    void connectionCap()
    {
        NetworkServer::Options options;
        options.maxConnections = 3;
        startServer(options);
        std::vector<std::unique_ptr<Page>> pages;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(std::make_unique<Page>(server->port()));
            QVERIFY(pages.back()->waitOpen());
            pages.back()->hello(QStringLiteral("vista"), server->codes().viewer());
            QVERIFY(pages.back()->waitStates(1));
        }
        Page extra(server->port());
        // Sends no hello, since the refusal comes on connecting. It does not call waitOpen()
        // either: the handshake may succeed just before the close, so either result would be
        // possible.
        QVERIFY(extra.waitClosed());
        QCOMPARE(extra.closeCode, 4003);
        QVERIFY(extra.message(0).value(QStringLiteral("reason")).toString().contains(QStringLiteral("cheio")));
        QCOMPARE(server->connections(), 3);

        pages.front()->socket.close();
        // The place is free once the server has noticed the close. Connecting the next page
        // earlier could meet the cap again.
        QVERIFY(QTest::qWaitFor([&] { return server->connections() == 2; }, 5000));
        Page next(server->port());
        QVERIFY(next.waitOpen());
        next.hello(QStringLiteral("vista"), server->codes().viewer());
        QVERIFY(next.waitStates(1));
    }

    // The overlay asks for a profile by name and is sent its picture.
    void overlayProfile()
    {
        startServer();
        // The lookup is the server's way to pictures other than the show's own. It gives nothing
        // for a name it does not know, and that case must not cost the page its connection.
        server->setPictureLookup([](const QString &name) -> std::optional<ShowModel::Picture> {
            if (name != QStringLiteral("Transmissão"))
                return std::nullopt;
            ShowModel::Picture p{name, {}, {}};
            p.projection.look.fg = QColor(QStringLiteral("#ffd400"));
            p.projection.area.s = 1.2;
            return p;
        });
        for (const QString &profile : {QStringLiteral("Transmissão"), QStringLiteral("Nenhum")}) {
            Page p(server->port());
            QVERIFY(p.waitOpen());
            p.send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("page"), QStringLiteral("sobreposicao")},
                    {QStringLiteral("code"), server->codes().viewer()}, {QStringLiteral("profile"), profile}});
            QVERIFY(p.waitStates(1));
            const QJsonObject reply = p.message(0);
            // The profile comes ahead of the first state, so the overlay knows how to draw before
            // it has anything to draw.
            QCOMPARE(reply.value(QStringLiteral("type")).toString(), QStringLiteral("profile"));
            const QJsonObject picture = reply.value(QStringLiteral("picture")).toObject();
            if (profile == QLatin1String("Nenhum")) {
                // An unknown name is answered too, with an empty picture, and the states follow as
                // usual.
                QVERIFY(picture.isEmpty());
            } else {
                QCOMPARE(picture.value(QStringLiteral("fg")).toString(), QStringLiteral("#ffd400"));
                QCOMPARE(picture.value(QStringLiteral("area")).toObject().value(QStringLiteral("s")).toDouble(), 1.2);
            }
        }
    }

    void commandsFromPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("secret");    // pin, viewer, stage
        QTest::addColumn<bool>("obeyed");
        QTest::newRow("the remote with the PIN") << "remoto" << "pin" << true;
        QTest::newRow("the audience's page with the viewer code") << "vista" << "viewer" << false;
        QTest::newRow("the stage's page with the stage code") << "palco" << "stage" << false;
    }

    // Only the remote let in with the PIN commands the show; every command
    // gets an answer.
    void commandsFromPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, secret);
        QFETCH(bool, obeyed);
        startServer();
        remote::ShowPageCommands commands(*show);
        server->setCommands(&commands);
        Page p(server->port());
        QVERIFY(p.waitOpen());
        if (secret == QLatin1String("pin"))
            p.send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("page"), page},
                    {QStringLiteral("pin"), server->codes().pin()}});
        else
            p.hello(page, secret == QLatin1String("viewer") ? server->codes().viewer() : server->codes().stage());
        QVERIFY(p.waitStates(1));
        // Sends a command and gives back the answer to it. It looks only at messages that came
        // after the sending, so an earlier answer is not taken for this one, and it passes over
        // the states the command itself causes. When no answer comes in five seconds it gives an
        // empty object.
        const auto answerTo = [&](const QJsonObject &command) {
            const int before = int(p.texts.size());
            p.send(command);
            QTest::qWaitFor([&] {
                for (int i = before; i < p.texts.size(); ++i)
                    if (p.message(i).value(QStringLiteral("type")) == QLatin1String("answer"))
                        return true;
                return false;
            }, 5000);
            for (int i = before; i < p.texts.size(); ++i)
                if (p.message(i).value(QStringLiteral("type")) == QLatin1String("answer"))
                    return p.message(i);
            return QJsonObject();
        };
        const QJsonObject go = answerTo({{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("go")},
                                         {QStringLiteral("id"), 1}});
        // Proves that an answer came at all. In an empty object "ok" would also read as false, and
        // a page left without a reply would pass for one refused.
        QCOMPARE(go.value(QStringLiteral("id")).toInt(), 1);
        QCOMPARE(go.value(QStringLiteral("ok")).toBool(), obeyed);
        // Looks at the show itself and not just at the answer: a page without the right to command
        // must leave the air empty, whatever it is told.
        QCOMPARE(show->state().onAir.number, obeyed ? QStringLiteral("5") : QStringLiteral("—"));
        if (!obeyed)
            return;
        const QJsonObject cue = answerTo({{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("cue")},
                                          {QStringLiteral("number"), QStringLiteral("15")}, {QStringLiteral("id"), 2}});
        QVERIFY(cue.value(QStringLiteral("ok")).toBool());
        // A cue chooses what comes next and leaves the air alone; the go after it puts 15 on.
        QCOMPARE(show->state().nextValue, QStringLiteral("15"));
        QVERIFY(answerTo({{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("go")}}).value(QStringLiteral("ok")).toBool());
        QCOMPARE(show->state().onAir.number, QStringLiteral("15"));
        QVERIFY(answerTo({{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("back")}}).value(QStringLiteral("ok")).toBool());
        // Back follows the order of the script and not what was shown before: from 15 it goes to
        // 10, although 10 was skipped and 5 was the one on air earlier.
        QCOMPARE(show->state().onAir.number, QStringLiteral("10"));
        QVERIFY(answerTo({{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("blackout")}}).value(QStringLiteral("ok")).toBool());
        QVERIFY(show->state().black);
        const QJsonObject missing = answerTo({{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), QStringLiteral("cue")},
                                              {QStringLiteral("number"), QStringLiteral("99")}});
        QVERIFY(!missing.value(QStringLiteral("ok")).toBool());
        QVERIFY(missing.value(QStringLiteral("text")).toString().contains(QStringLiteral("Não há a legenda nº 99")));
        // The remote sees what the stage sees: the next surtitle too.
        QVERIFY(p.waitStates(2));
        QVERIFY(p.lastState().contains(QStringLiteral("next")));
    }

    // Five wrong PINs from one address lock it out for a minute, the right
    // PIN included; after the minute the right one opens the remote again.
    void pinLockout()
    {
        qint64 now = 1'000'000;
        NetworkServer::Options options;
        // The server reads this variable as its clock, so the test passes a minute by adding to
        // it. All five wrong tries fall on the same moment.
        options.nowMs = [&now] { return now; };
        startServer(options);
        remote::ShowPageCommands commands(*show);
        server->setCommands(&commands);
        // Makes one try on a connection of its own and gives back "in" or the reason for the
        // refusal. As each try is a new connection, the lock can only come from a count kept
        // outside the connection.
        const auto tryPin = [&](const QString &pin) {
            Page p(server->port());
            if (!p.waitOpen())
                return QStringLiteral("not open");
            p.send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("page"), QStringLiteral("remoto")},
                    {QStringLiteral("pin"), pin}});
            QTest::qWaitFor([&] { return !p.texts.isEmpty(); }, 5000);
            const QJsonObject first = p.message(0);
            return first.value(QStringLiteral("type")) == QLatin1String("state") ? QStringLiteral("in")
                                                                                  : first.value(QStringLiteral("reason")).toString();
        };
        QString wrong = server->codes().pin();
        // Changes the first character to one it surely is not: a 1 becomes 2, anything else
        // becomes 1. The length stays that of a real PIN.
        wrong[0] = wrong[0] == u'1' ? u'2' : u'1';
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tryPin(wrong), QStringLiteral("PIN errado."));
        // The fifth wrong try is itself answered with the lock and no longer with "PIN errado.".
        QVERIFY(tryPin(wrong).contains(QStringLiteral("bloqueado")));
        QVERIFY(tryPin(server->codes().pin()).contains(QStringLiteral("bloqueado")));
        now += 59'000;
        // At 59 seconds even the right PIN is turned away. One second later it is let in, so tries
        // made during the lock do not lengthen it.
        QVERIFY(tryPin(server->codes().pin()).contains(QStringLiteral("bloqueado")));
        now += 1'000;
        QCOMPARE(tryPin(server->codes().pin()), QStringLiteral("in"));
        // Back to five tries once it got in.
        QCOMPARE(tryPin(wrong), QStringLiteral("PIN errado."));
    }

    void codesAreLongAndFresh()
    {
        remote::AccessCodes codes;
        const QString viewer = codes.viewer();
        // At six bits a character 21 characters hold 126 bits, two short, so 22 are needed.
        QCOMPARE(viewer.size(), 22);   // 128 bits
        QVERIFY(viewer != codes.stage());
        QCOMPARE(codes.roleOf(viewer), remote::Role::Viewer);
        QCOMPARE(codes.roleOf(codes.stage()), remote::Role::Stage);
        // The code must match whole; a beginning that lacks one character has no role.
        QCOMPARE(codes.roleOf(viewer.left(21)), remote::Role::None);
        codes.renew();
        // "viewer" is a copy made before renew(), so it still holds the old code, which now opens
        // nothing.
        QCOMPARE(codes.roleOf(viewer), remote::Role::None);
        QCOMPARE(codes.pin().size(), 8);
        QVERIFY(codes.pinMatches(codes.pin()));
        QVERIFY(!codes.pinMatches(QString()));
    }
};

// Runs the tests on a QCoreApplication: there is an event loop for the sockets and no need of a
// display.
QTEST_GUILESS_MAIN(NetworkServerTest)
#include "tst_network_server.moc"
