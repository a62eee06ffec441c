// How long a cue takes to reach the phones: 500 WebSocket clients on the
// loopback, in a thread of their own as phones are apart from the console,
// each noting when the state of a cue arrives. Prints the workload, the
// delay from the cue to each client's receipt (median, 95th percentile,
// worst) and what the cue costs the show's thread (the time go() takes,
// which the console's Enter-to-paint pays). With --flood N, N more
// connections are then attempted (the server keeps 2000 in all and refuses
// the rest) and the cues are measured again with the server full.
#include "presentation/show/ShowModel.h"
#include "remote/network/NetworkServer.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace ombrel;
using namespace ombrel::presentation;
using Clock = std::chrono::steady_clock;

namespace {

// Two threads share one steady clock. The main thread owns the show and the server, stamps each
// cue before go() and files the stamp under the state's seq; the Phones thread stamps messages as
// they arrive and appends them, with their seq, to Receipts. measure() then pairs the two by seq.
// The clients connect once the server has started, and each must have its first message before the
// first round. While it waits, the main thread has to keep running its event loop, or the server
// on it stands still.
constexpr int clients = 500;
constexpr int cues = 30;

// Written on the Phones thread and read on the main one: `lock` guards `seen`, and the counters
// are atomic so that they can be polled without it.
struct Receipts {
    std::mutex lock;
    std::vector<std::pair<int, Clock::time_point>> seen;   // seq, when
    std::atomic<int> admitted{0};
    std::atomic<int> refused{0};
    std::atomic<int> floodAdmitted{0};
};

// Lives on the bench's second thread. The sockets are its children and must be created on that
// same thread, so open() and flood() are called through invokeMethod; m_left is touched there
// alone and needs no lock.
class Phones : public QObject {
public:
    Phones(quint16 port, QString code, Receipts &receipts) : m_port(port), m_code(std::move(code)), m_receipts(receipts) {}
    void open()
    {
        for (int i = 0; i < clients; ++i) {
            auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            connect(socket, &QWebSocket::connected, socket, [this, socket] {
                socket->sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"page\":\"vista\",\"code\":\"%1\"}").arg(m_code));
            });
            // Shared by the copies of the handler: the first message counts the client as
            // admitted, and later ones are taken as cue receipts.
            auto first = std::make_shared<bool>(true);
            connect(socket, &QWebSocket::textMessageReceived, socket, [this, first](const QString &text) {
                // Taken before the parsing and the lock, so that neither adds to this message's
                // delay.
                const auto when = Clock::now();
                const int seq = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("seq")).toInt();
                if (*first) {
                    *first = false;
                    ++m_receipts.admitted;
                    return;
                }
                std::lock_guard guard(m_receipts.lock);
                m_receipts.seen.emplace_back(seq, when);
            });
            socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_port)));
        }
    }

    // `n` more connections, a batch at a time; the refused ones are let go
    // at once so that their sockets do not pile up.
    void flood(int n)
    {
        m_left = n;
        floodBatch();
    }

private:
    // With n = 1200 the batches are 500, 500 and 200, and m_left goes 700, 200, 0. The last socket
    // of a batch to settle starts the next, so at most 500 attempts are pending at a time.
    void floodBatch()
    {
        const int batch = std::min(m_left, 500);
        m_left -= batch;
        auto pending = std::make_shared<int>(batch);
        for (int i = 0; i < batch; ++i) {
            auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            // A refused socket can report twice, by its message and by its disconnection. Without
            // this flag it would lower `pending` twice and the next batch would start early.
            auto settled = std::make_shared<bool>(false);
            auto settle = [this, pending, settled] {
                if (*settled)
                    return;
                *settled = true;
                if (--*pending == 0 && m_left > 0)
                    floodBatch();
            };
            connect(socket, &QWebSocket::connected, socket, [this, socket] {
                socket->sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"page\":\"vista\",\"code\":\"%1\"}").arg(m_code));
            });
            connect(socket, &QWebSocket::textMessageReceived, socket, [this, settle](const QString &text) {
                const QString type = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("type")).toString();
                if (type == QLatin1String("refused")) {
                    ++m_receipts.refused;
                    settle();
                } else if (type == QLatin1String("state")) {
                    ++m_receipts.floodAdmitted;
                    settle();
                }
            });
            // A connection closed without either message must settle too, or the batch would never
            // end. The socket is deleted later because this handler runs inside its own signal.
            connect(socket, &QWebSocket::disconnected, socket, [socket, settle] {
                settle();
                socket->deleteLater();
            });
            socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_port)));
        }
    }

    int m_left = 0;
    quint16 m_port;
    QString m_code;
    Receipts &m_receipts;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype floodAt = args.indexOf(QStringLiteral("--flood"));
    const int flood = floodAt > 0 && floodAt + 1 < args.size() ? args[floodAt + 1].toInt() : 0;
    QString text;
    for (int i = 0; i < 2 * cues + 2; ++i)   // two rounds of cues
        text += QStringLiteral("Legenda número %1, com uma segunda linha\nque a completa.\n\n").arg(i + 1);
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    ShowModel show(std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq),
                   {QStringLiteral("Sala"), {}, {}});
    remote::NetworkServer::Options options;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    remote::NetworkServer server(options);
    if (const auto error = server.start()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*error));
        return 1;
    }
    show.addOutput(&server);
    show.publish(ShowChange::Start);

    Receipts receipts;
    QThread thread;
    Phones phones(server.port(), server.codes().viewer(), receipts);
    // Must come before invokeMethod: the functor runs on the thread its context object belongs to,
    // and the sockets are to be made on the new one.
    phones.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(&phones, [&phones] { phones.open(); });
    while (receipts.admitted < clients)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const auto measure = [&](int receivers, const char *label) {
        {
            std::lock_guard guard(receipts.lock);
            receipts.seen.clear();
        }
        // Indexed by seq. From seq 1 with 30 cues there are 33 slots, 0 to 32; a slot still at the
        // default time marks a state this round did not cue.
        std::vector<Clock::time_point> sent(show.state().seq + cues + 2);
        std::vector<double> goMs;
        for (int c = 0; c < cues; ++c) {
            const auto t0 = Clock::now();
            show.go();
            goMs.push_back(ms(Clock::now() - t0));
            // The new seq is known only once go() has run. Receipts are matched after the last
            // cue, so filing the stamp late loses none.
            sent[show.state().seq] = t0;
            // A running total, as `seen` is not cleared between cues: the third cue waits for 1500
            // receipts.
            const int want = (c + 1) * clients;
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < deadline) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                std::lock_guard guard(receipts.lock);
                if (int(receipts.seen.size()) >= want)
                    break;
            }
            // A pause as between two surtitles, so that each cue is measured alone.
            const auto rest = Clock::now() + std::chrono::milliseconds(50);
            while (Clock::now() < rest)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        std::vector<double> delays;
        {
            std::lock_guard guard(receipts.lock);
            for (const auto &[seq, when] : receipts.seen)
                if (seq > 0 && seq < int(sent.size()) && sent[seq] != Clock::time_point())
                    delays.push_back(ms(when - sent[seq]));
        }
        std::sort(delays.begin(), delays.end());
        std::sort(goMs.begin(), goMs.end());
        // Picks an entry of the sorted values without interpolating: the median of 30 is v[15].
        // The cap keeps q = 1 inside the vector.
        auto at = [](const std::vector<double> &v, double q) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * v.size()))]; };
        // `receivers` is only printed; the figures come from the 500 clients of open(), since the
        // flood's sockets add nothing to `seen`.
        std::printf("%s: %d pages receive each state, %d measured, %d cues, %zu receipts of %d expected\n", label, receivers,
                    clients, cues, delays.size(), clients * cues);
        std::printf("  cue to client: median %.2f ms, p95 %.2f ms, worst %.2f ms\n", at(delays, 0.5), at(delays, 0.95),
                    delays.empty() ? 0.0 : delays.back());
        std::printf("  go() on the show's thread: median %.3f ms, worst %.3f ms\n", at(goMs, 0.5), goMs.empty() ? 0.0 : goMs.back());
    };
    measure(clients, "workload: WebSocket clients on 127.0.0.1 (one thread)");

    if (flood > 0) {
        QMetaObject::invokeMethod(&phones, [&phones, flood] { phones.flood(flood); });
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (receipts.refused + receipts.floodAdmitted < flood && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::printf("flood: %d more connections attempted, %d let in, %d refused (server holds %d)\n", flood,
                    receipts.floodAdmitted.load(), receipts.refused.load(), server.connections());
        measure(server.viewers(), "with the server full");
    }
    // The thread must have ended before the locals go: its handlers use phones and receipts, and a
    // QThread must not be destroyed while running.
    thread.quit();
    thread.wait();
    // The show was given a pointer to the server, which is declared later and so destroyed first.
    show.removeOutput(&server);
    return 0;
}
