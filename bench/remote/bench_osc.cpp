// OSC GO to the show's outputs: a liblo client on the loopback sends
// /ombrel/go, and the time is taken until an output has the new state, and
// until the client has its reply; beside it, the same GO given as the
// console's Enter gives it (a direct call into the show). 1000 cues each,
// median and worst; the console's Enter to a subscriber's /ombrel/live, and
// the console's Enter while a sender floods the port.
// The GOs are paced under the listener's rate limit.
#include "remote/control/osc/OscControl.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <lo/lo.h>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote;

namespace {

// Measures a cue along several routes against one QElapsedTimer. Stamp, an output inside the
// process, notes when a state reaches it; onReply counts what comes back to the liblo client.
// main() takes the routes in turn: GO by OSC, the direct go(), go() heard by a subscriber, and
// go() under the flood. The first two walk one script without a rewind, so rules() is asked for
// 2010 surtitles. Show, OSC control and client share the main thread, so the wait loops must run
// Qt's events and, for replies, poll the client's inbox.
std::unique_ptr<ConsoleModel> rules(int surtitles)
{
    QString text;
    for (int i = 1; i <= surtitles; ++i)
        text += QStringLiteral("Legenda número %1, com uma linha\ne outra por baixo\n\n").arg(i);
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    return std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
}

// `clock` must be set before the output is added, as receive() reads it at once. `seq` tells a
// waiting loop that a new state has come, `atNs` when.
struct Stamp : ShowOutput {
    QElapsedTimer *clock = nullptr;
    qint64 atNs = 0;
    quint64 seq = 0;
    QString name() const override { return QStringLiteral("medida"); }
    void receive(const ShowState &state) override
    {
        atNs = clock->nsecsElapsed();
        seq = state.seq;
    }
};

struct Figures {
    double median = 0;
    double worst = 0;
};

// Sorts its own copy. The median of 1000 values is ms[500], the upper of the middle two; an empty
// list gives zeros.
Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? Figures{} : Figures{ms[ms.size() / 2], ms.back()};
}

// A plain int is enough: liblo calls onReply from within lo_server_recv_noblock, on the main
// thread.
int replies = 0;
// Registered with no path and no types, so any message counts. Returning 0 tells liblo that it has
// been dealt with.
int onReply(const char *, const char *, lo_arg **, int, lo_message, void *)
{
    ++replies;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int cues = 1000;
    ShowModel show(rules(cues * 2 + 10), {});
    QElapsedTimer clock;
    clock.start();
    Stamp stamp;
    stamp.clock = &clock;
    show.addOutput(&stamp);
    show.publish(ShowChange::Start);
    ShowCommands commands;
    commands.setShow(&show);
    commands.setMinGoInterval(0);
    OscSettings settings;
    settings.on = true;
    settings.port = 0;
    osc::Control osc(commands, settings, {});
    show.addOutput(&osc, true);
    if (const QString failed = osc.start(); !failed.isEmpty()) {
        std::printf("%s\n", qPrintable(failed));
        return 1;
    }
    lo_server inbox = lo_server_new(nullptr, nullptr);
    lo_server_add_method(inbox, nullptr, nullptr, &onReply, nullptr);
    lo_address to = lo_address_new("127.0.0.1", QByteArray::number(osc.port()).constData());

    std::printf("workload: %d surtitles, %d GOs each way, UDP on the loopback, the show's own outputs\n", cues * 2 + 10, cues);
    std::fflush(stdout);
    std::vector<double> delivered, answered, enter;
    for (int i = 0; i < cues; ++i) {
        const quint64 before = stamp.seq;
        const int repliesBefore = replies;
        const qint64 t0 = clock.nsecsElapsed();
        lo_message m = lo_message_new();
        // Sent from the inbox's own socket, so that the answer comes back to the port polled
        // below.
        lo_send_message_from(to, inbox, "/ombrel/go", m);
        lo_message_free(m);
        while (stamp.seq == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Uses the time noted in receive(), so that the rest of the event loop's pass is not
        // counted.
        delivered.push_back(double(stamp.atNs - t0) / 1e6);
        while (replies == repliesBefore) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            lo_server_recv_noblock(inbox, 0);
        }
        answered.push_back(double(clock.nsecsElapsed() - t0) / 1e6);
        // Paced under the listener's rate limit, which would drop the rest.
        while (clock.nsecsElapsed() - t0 < 1'000'000'000 / (osc::Listener::ratePerSecond - 50))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    for (int i = 0; i < cues; ++i) {
        const qint64 t0 = clock.nsecsElapsed();
        show.go();
        // No events are run first: this relies on go() handing the state to the outputs before it
        // returns.
        enter.push_back(double(stamp.atNs - t0) / 1e6);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // A subscriber hears of the console's Enter.
    {
        lo_message m = lo_message_new();
        lo_message_add_int32(m, 1);
        lo_send_message_from(to, inbox, "/ombrel/subscribe", m);
        lo_message_free(m);
        const int before = replies;
        // The subscription must be answered before the timed cues, or its answer would be taken
        // for the first one's.
        while (replies == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            lo_server_recv_noblock(inbox, 0);
        }
    }
    // Back to the start: 2000 of the 2010 surtitles are used up, and this part needs 1000 more.
    show.setCue(0);
    std::vector<double> heard;
    for (int i = 0; i < cues; ++i) {
        const int before = replies;
        const qint64 t0 = clock.nsecsElapsed();
        show.go();
        while (replies == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            lo_server_recv_noblock(inbox, 0);
        }
        heard.push_back(double(clock.nsecsElapsed() - t0) / 1e6);
    }
    // The console's Enter while a sender floods the port with 10 000 packets
    // a second for 10 s.
    show.setCue(0);
    // Cleared by the flood thread as its last act, which ends the main thread's loop below.
    std::atomic<bool> flooding{true};
    std::atomic<long> flooded{0};
    std::thread flood([&] {
        lo_address at = lo_address_new("127.0.0.1", QByteArray::number(osc.port()).constData());
        lo_message m = lo_message_new();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10'000) {
            // 10 packets every millisecond.
            for (int k = 0; k < 10; ++k)
                lo_send_message(at, "/ombrel/status", m);
            flooded += 10;
            // Due times follow from the total sent, so a late burst is caught up: after 50 packets
            // the next is due at 5 ms.
            const qint64 next = (flooded / 10) * 1'000'000;
            while (t.nsecsElapsed() < next)
                std::this_thread::yield();
        }
        lo_message_free(m);
        lo_address_free(at);
        flooding = false;
    });
    std::vector<double> underFlood;
    QElapsedTimer pace;
    while (flooding) {
        pace.start();
        const qint64 t0 = clock.nsecsElapsed();
        // When go() returns false, the turn is spent on rewinding and gives no figure.
        if (!show.go())
            show.setCue(0);
        else
            underFlood.push_back(double(stamp.atNs - t0) / 1e6);
        // At one turn every 20 ms, the 10 s hold about 500 cues. Running the events meanwhile
        // makes the main thread take in the flood, which is the load being measured.
        while (pace.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    flood.join();
    const Figures d = figures(delivered), a = figures(answered), e = figures(enter), h = figures(heard),
                  f = figures(underFlood);
    std::printf("OSC GO sent to the state at the outputs: median %.3f ms, worst %.3f ms\n", d.median, d.worst);
    std::printf("OSC GO sent to its reply received:       median %.3f ms, worst %.3f ms\n", a.median, a.worst);
    std::printf("Enter (the show's go) to the outputs:    median %.3f ms, worst %.3f ms\n", e.median, e.worst);
    std::printf("Enter to /ombrel/live at a subscriber:   median %.3f ms, worst %.3f ms\n", h.median, h.worst);
    std::printf("Enter to the outputs under a flood of %ld packets in 10 s: median %.3f ms, worst %.3f ms (%zu cues)\n",
                long(flooded), f.median, f.worst, underFlood.size());
    // osc is declared after the show and so destroyed first; the show must not keep its pointer.
    show.removeOutput(&osc);
    lo_address_free(to);
    lo_server_free(inbox);
    return 0;
}
