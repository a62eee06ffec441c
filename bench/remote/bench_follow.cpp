// How closely a second computer follows the show: the main show and its
// server on one thread, the follower (its link and a show of its own, as on
// another computer) on another, over the loopback. 200 commands (cues,
// blackouts, jumps, steps back) on the main show, one at a time as an
// operator gives them; prints the workload, the delay from the main one's
// command to the follower's own show having taken it (median, 95th
// percentile, worst), and whether the follower's audience would have seen
// what the main one's saw (both shows' records compared, times aside).
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowRecorder.h"
#include "remote/follow/Follower.h"
#include "remote/network/NetworkServer.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote::follow;
using Clock = std::chrono::steady_clock;

namespace {

// Runs two full shows in one process, both built from the same generated script, so a position in
// one means the same step in the other. A command on the main show reaches the server, which is
// one of its outputs; the follower's signal then applies it to the second show on the other
// thread. Main notes sequence number and start time in `sent`, the second thread notes number and
// arrival in `taken`, and the numbers pair them. Both use the same steady clock, so the times
// subtract directly. The server lives on the main thread, which must keep processing events for
// anything to travel.
constexpr int commands = 200;

// Gives the same text on every call, which the two shows and the identity handed to the server
// rely on. Every ninth block is a [TIRA], 44 of the 400.
QString scriptText()
{
    QString text;
    for (int i = 1; i <= 400; ++i)
        text += (i % 9 == 0 ? QStringLiteral("[TIRA]") : QStringLiteral("Legenda número %1, com uma segunda linha\nque a completa.").arg(i))
                + QStringLiteral("\n\n");
    return text;
}

std::unique_ptr<ShowModel> makeShow()
{
    script::Blocks blocks = script::parse(scriptText());
    script::computeSeq(blocks, false);
    return std::make_unique<ShowModel>(
        std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq),
        ShowModel::Picture{QStringLiteral("Sala"), {}, {}});
}

// Works on copies, leaving the recorder untouched. Takes the last recorded show, or gives an empty
// list when there is none.
QList<files::RecordedCue> seen(const ShowRecorder &recorder)
{
    QList<files::RecordedCue> out;
    if (!recorder.record().shows.isEmpty())
        for (files::RecordedCue cue : recorder.record().shows.last().cues) {
            // The two shows take a change at different moments, so times left in would make equal
            // records compare as different.
            cue.at = 0;
            out << cue;
        }
    return out;
}

// The other computer: lives on its own thread.
class Second : public QObject {
public:
    std::unique_ptr<ShowModel> show;
    std::unique_ptr<ShowRecorder> record;
    std::unique_ptr<Follower> follower;
    // Guards `taken`, which the second thread appends to while main reads it.
    std::mutex lock;
    std::vector<std::pair<quint64, Clock::time_point>> taken;   // seq, when the show had it
    std::atomic<bool> identical{false};

    // Must run on the second thread, so that the objects created here belong to it and their
    // events are handled there.
    void open(quint16 port, const QString &code)
    {
        show = makeShow();
        record = std::make_unique<ShowRecorder>(QString(), QStringLiteral("x"), nullptr, app::Logger());
        show->addOutput(record.get(), true);
        // Published once the recorder has joined, so that the start reaches it too.
        show->publish(ShowChange::Start);
        Follower::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = port;
        options.code = code;
        follower = std::make_unique<Follower>(options);
        connect(follower.get(), &Follower::mirrored, this, [this](const Mirrored &m) {
            // Applied before the time is taken: the delay includes the second show's own work, and
            // the lock is not held during it.
            show->mirror(m.position, m.change);
            std::lock_guard guard(lock);
            taken.emplace_back(m.seq, Clock::now());
        });
        // Started after the connection is made, so no mirrored change can arrive unheard.
        follower->start();
    }
    void close()
    {
        // The follower goes first, so nothing more is mirrored into the show while its recorder is
        // being removed.
        follower.reset();
        show->removeOutput(record.get());
    }
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<ShowModel> show = makeShow();
    ShowRecorder record(QString(), QStringLiteral("x"), nullptr, {});
    show->addOutput(&record, true);
    remote::NetworkServer::Options options;
    options.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free one; the follower is told the real number from
    // server.port().
    options.port = 0;
    remote::NetworkServer server(options);
    if (const auto error = server.start()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*error));
        return 1;
    }
    server.setFollowInfo(identityOf(scriptText(), QStringLiteral("Sala"), Json::object(), {}, show->rules().all()), {}, false);
    show->addOutput(&server);
    show->publish(ShowChange::Start);

    QThread thread;
    Second second;
    second.moveToThread(&thread);
    thread.start();
    // The object lives on another thread, so the call is queued there and returns at once; main
    // goes straight on to serve the connection.
    QMetaObject::invokeMethod(&second, [&] { second.open(server.port(), server.codes().stage()); });
    while (server.followers() < 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    std::vector<std::pair<quint64, Clock::time_point>> sent;
    int cues = 0, blacks = 0, jumps = 0, backs = 0;
    // A fixed seed repeats the same commands on each run. Of the numbers 0 to 19, 14 give a cue
    // and two each a blackout, a jump and a step back; 15, for example, is a blackout.
    QRandomGenerator random(11);
    for (int i = 0; i < commands; ++i) {
        const int what = int(random.bounded(20));
        // Taken before the command, so the main show's own work counts in the delay.
        const auto t0 = Clock::now();
        if (what < 14) {
            show->go();
            ++cues;
        } else if (what < 16) {
            show->blackout();
            ++blacks;
        } else if (what < 18) {
            show->setCue(int(random.bounded(show->rules().count())));
            show->go();
            ++jumps;
        } else {
            // The step before the live one, held at 0 so that stepping back from the first never
            // gives a negative cue.
            show->setCue(std::max(0, show->rules().live() - 1));
            show->go();
            ++backs;
        }
        sent.emplace_back(show->state().seq, t0);
        const quint64 want = show->state().seq;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            // Locked after the events are processed and released on each turn, so the second
            // thread can append between two checks.
            std::lock_guard guard(second.lock);
            // A later number than the one wanted ends the wait as well. After 5 s the loop gives
            // up, and a command whose number never arrived is missing from the measured count.
            if ((!second.taken.empty() && second.taken.back().first >= want) || Clock::now() > deadline)
                break;
        }
        // A pause as between two cues, so that each is measured alone.
        const auto rest = Clock::now() + std::chrono::milliseconds(20);
        while (Clock::now() < rest)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::vector<double> delays;
    {
        std::lock_guard guard(second.lock);
        for (const auto &[seq, t0] : sent)
            for (const auto &[got, when] : second.taken)
                if (got == seq) {
                    delays.push_back(ms(when - t0));
                    // Stops at the first arrival with this number, so a command adds one delay at
                    // most.
                    break;
                }
    }
    bool same = false;
    // Runs on the second thread while main stands blocked, so neither record changes during the
    // comparison. It has to come before quit(), as a queued call needs that thread's event loop.
    QMetaObject::invokeMethod(&second, [&] { same = seen(*second.record) == seen(record); second.close(); },
                              Qt::BlockingQueuedConnection);
    thread.quit();
    // The thread must have ended before `second` and the QThread are destroyed; destroying a
    // running QThread aborts the program.
    thread.wait();
    std::sort(delays.begin(), delays.end());
    // Needs the sorted delays. With 200 of them, 0.95 reads index 190; the min keeps the index
    // within the list, and an empty list gives 0.
    auto at = [&](double q) { return delays.empty() ? 0.0 : delays[std::min(delays.size() - 1, size_t(q * delays.size()))]; };
    std::printf("workload: %d commands on the main show (%d cues, %d blackouts, %d jumps, %d steps back), 400 surtitles,\n"
                "          one follower on 127.0.0.1 in a thread of its own\n",
                commands, cues, blacks, jumps, backs);
    std::printf("  command to the follower's show: %zu of %d measured, median %.2f ms, p95 %.2f ms, worst %.2f ms\n",
                delays.size(), commands, at(0.5), at(0.95), delays.empty() ? 0.0 : delays.back());
    std::printf("  the follower's record against the main one's: %s (%lld changes on screen)\n",
                same ? "the same" : "DIFFERENT", (long long)seen(record).size());
    // Both outputs are destroyed before the show, being declared after it, so they are taken out
    // first.
    show->removeOutput(&server);
    show->removeOutput(&record);
    // The exit code depends on the records alone; slow or unmeasured commands do not change it.
    return same ? 0 : 1;
}
