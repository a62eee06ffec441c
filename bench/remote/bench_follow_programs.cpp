// Two programs on the loopback, as two computers: each ombrel-vadoduzi with
// a data folder and a copy of the script of its own, presenting with its
// local network open; the second follows the first. The main one is driven
// through its remote page (the operator's PIN), the follower is watched
// through its own server as a follower of it would see it.
//
//  1. 200 commands (cues, blackouts, jumps, steps back) on the main one: the
//     follower must stand where the main one stands after each, and the
//     changes on screen it mirrored must be those of the main one's show
//     record. Prints the delay from the command to the follower's state
//     (median, worst): an upper bound of Enter-to-console, as it includes
//     the page's hop to the main one and the follower's to the watcher.
//  2. 20 times: the main one is killed (SIGKILL) at a random moment; the
//     follower must take over on its own within 2 s at the step on air, and
//     a GO on it must show the next surtitle. The killed one is started
//     again as a plain main one (no --follow): it must find by itself that it
//     was taken over and follow the new main one, and the roles swap.
//  3. The main one is stopped (SIGSTOP) until the follower takes over, then
//     let go on (SIGCONT): it must see it was taken over and follow.
//  4. A main one started again when the follower it remembers is gone: the
//     time until its first GO is taken, against one that remembers nobody.
//
// Usage: bench_follow_programs [PROGRAM]   (QT_QPA_PLATFORM as given, offscreen by default)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int surtitles = 300;

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// What a program's server says: the follow part of its states.
struct Seen {
    qint64 at = 0;          // ms on the bench's clock
    int live = -1, cue = -1;
    bool black = true;
    bool following = false;
    QString number;
};

class Link : public QObject {
public:
    QWebSocket socket;
    std::vector<Seen> states;
    QJsonObject answer;
    int answers = 0;
    QElapsedTimer *clock = nullptr;
    bool refused = false;

    void open(quint16 port, const QJsonObject &hello, QElapsedTimer *c)
    {
        clock = c;
        connect(&socket, &QWebSocket::connected, this, [this, hello] { socket.sendTextMessage(compact(hello)); });
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString type = o.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("answer")) {
                answer = o;
                ++answers;
            } else if (type == QLatin1String("refused")) {
                refused = true;
            } else if (type == QLatin1String("state") && o.contains(QStringLiteral("follow"))) {
                const QJsonObject f = o.value(QStringLiteral("follow")).toObject();
                states.push_back({clock->elapsed(), f.value(QStringLiteral("live")).toInt(), f.value(QStringLiteral("cue")).toInt(),
                                  f.value(QStringLiteral("black")).toBool(), f.value(QStringLiteral("following")).toBool(),
                                  o.value(QStringLiteral("number")).toString()});
            }
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    }
    const Seen *last() const { return states.empty() ? nullptr : &states.back(); }
    bool command(const QString &name, const QString &number = {})
    {
        const int before = answers;
        QJsonObject o{{QStringLiteral("type"), QStringLiteral("command")}, {QStringLiteral("command"), name},
                      {QStringLiteral("id"), before + 1}};
        if (!number.isEmpty())
            o.insert(QStringLiteral("number"), number);
        socket.sendTextMessage(compact(o));
        return waitFor([&] { return answers > before; }, 3000) && answer.value(QStringLiteral("ok")).toBool();
    }
};

struct Program {
    QString name;
    QString dir;
    quint16 port = 0;
    std::unique_ptr<QProcess> process;
    QString stage, pin;
    std::unique_ptr<Link> remote, watch;

    QString codesFile() const { return dir + QStringLiteral("/codes.json"); }
};

QString programPath;
QElapsedTimer benchClock;

bool start(Program &p, const Program *follow)
{
    QFile::remove(p.codesFile());
    p.remote.reset();
    p.watch.reset();
    p.process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMBREL_DATA_DIR"), p.dir + QStringLiteral("/dados"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), p.dir + QStringLiteral("/run"));
    env.insert(QStringLiteral("HOME"), p.dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("OMBREL_UPDATER_URL"), QString());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.process->setProcessEnvironment(env);
    p.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.process->setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("--present"), p.dir + QStringLiteral("/espetaculo.ombrel"), QStringLiteral("--network"),
                     QString::number(p.port), QStringLiteral("--network-address"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--codes"), p.codesFile()};
    if (follow)
        args << QStringLiteral("--follow") << QStringLiteral("127.0.0.1:%1").arg(follow->port) << QStringLiteral("--follow-codes")
             << follow->codesFile();
    p.process->start(programPath, args);
    if (!waitFor([&] { return QFile::exists(p.codesFile()); }, 20000)) {
        std::fprintf(stderr, "%s did not open its network\n", qPrintable(p.name));
        return false;
    }
    QFile f(p.codesFile());
    f.open(QIODevice::ReadOnly);
    const QJsonObject codes = QJsonDocument::fromJson(f.readAll()).object();
    p.stage = codes.value(QStringLiteral("stage")).toString();
    p.pin = codes.value(QStringLiteral("operator")).toString();
    p.remote = std::make_unique<Link>();
    p.remote->open(p.port, {{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("page"), QStringLiteral("remoto")},
                            {QStringLiteral("pin"), p.pin}}, &benchClock);
    p.watch = std::make_unique<Link>();
    p.watch->open(p.port, {{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("page"), QStringLiteral("seguir")},
                           {QStringLiteral("code"), p.stage}}, &benchClock);
    return waitFor([&] { return p.watch->last() != nullptr; }, 10000);
}

void kill(Program &p, int signal = SIGKILL)
{
    if (signal == SIGKILL) {
        p.process->kill();
        p.process->waitForFinished(5000);
    } else {
        ::kill(pid_t(p.process->processId()), signal);
    }
}

// Cues of the show record beside a program's script: (step, black) in order.
std::vector<std::pair<int, bool>> recordOf(const Program &p)
{
    QFile f(p.dir + QStringLiteral("/espetaculo.registo"));
    std::vector<std::pair<int, bool>> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QJsonArray shows = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("shows")).toArray();
    if (shows.isEmpty())
        return out;
    for (const QJsonValue &c : shows.last().toObject().value(QStringLiteral("cues")).toArray()) {
        const QJsonObject cue = c.toObject();
        const QString kind = cue.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("end"))
            continue;
        out.emplace_back(cue.value(QStringLiteral("step")).toInt(-1), kind == QLatin1String("black"));
    }
    return out;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    programPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(OMBREL_VADODUZI);
    benchClock.start();
    QTemporaryDir tmp;
    QString script;
    for (int i = 1; i <= surtitles; ++i)
        script += (i % 11 == 0 ? QStringLiteral("[TIRA]") : QStringLiteral("Legenda %1\ncom a sua segunda linha").arg(i)) + QStringLiteral("\n\n");
    Program a, b;
    a.name = QStringLiteral("A");
    a.dir = tmp.filePath(QStringLiteral("A"));
    b.name = QStringLiteral("B");
    b.dir = tmp.filePath(QStringLiteral("B"));
    for (Program *p : {&a, &b}) {
        for (const char *sub : {"dados", "run", "home"})
            QDir().mkpath(p->dir + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(p->dir + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(p->dir + QStringLiteral("/espetaculo.ombrel"));
        f.open(QIODevice::WriteOnly);
        f.write(script.toUtf8());
        p->port = freePort();
    }
    if (!start(a, nullptr) || !start(b, &a))
        return 1;
    if (!waitFor([&] { return b.watch->last() && b.watch->last()->following; }, 10000)) {
        std::fprintf(stderr, "B does not follow A\n");
        return 1;
    }

    // 1. Mirroring.
    QRandomGenerator random(5);
    std::vector<double> delays;
    int cues = 0, blacks = 0, jumps = 0, backs = 0, wrong = 0, refused = 0;
    std::vector<std::pair<int, bool>> mirrored;   // the follower's changes on screen
    auto onScreen = [](const Seen &s) { return std::pair<int, bool>{s.black ? -1 : s.live, s.black}; };
    for (int i = 0; i < 200; ++i) {
        const int what = int(random.bounded(20));
        const qint64 t0 = benchClock.elapsed();
        const size_t before = b.watch->states.size();
        const size_t mainBefore = a.watch->states.size();
        bool ok;
        if (what < 14) {
            ok = a.remote->command(QStringLiteral("go"));
            ++cues;
        } else if (what < 16) {
            ok = a.remote->command(QStringLiteral("blackout"));
            ++blacks;
        } else if (what < 18) {
            ok = a.remote->command(QStringLiteral("cue"), QString::number(5 * int(random.bounded(1, surtitles))))
                 && a.remote->command(QStringLiteral("go"));
            ++jumps;
        } else {
            ok = a.remote->command(QStringLiteral("back"));
            ++backs;
        }
        if (!ok) {
            // Already in blackout, or at the end: nothing changed.
            ++refused;
            waitFor([] { return false; }, 320);
            continue;
        }
        // The commands' states have all gone out (a step back is two).
        waitFor([&] { return a.watch->states.size() > mainBefore; }, 3000);
        waitFor([] { return false; }, 150);
        const Seen mainNow = *a.watch->last();
        // A command that changed nothing on the main one (a jump to the
        // next surtitle already chosen) sends the follower nothing either.
        if (!waitFor([&] {
                const Seen *s = b.watch->last();
                return s->live == mainNow.live && s->cue == mainNow.cue && s->black == mainNow.black;
            }, 3000)) {
            ++wrong;
            std::fprintf(stderr, "command %d: main at %d/%d%s, follower at %d/%d%s\n", i, mainNow.live, mainNow.cue,
                         mainNow.black ? " black" : "", b.watch->last()->live, b.watch->last()->cue,
                         b.watch->last()->black ? " black" : "");
            continue;
        }
        // The first state of the follower that stood there.
        for (size_t k = before; k < b.watch->states.size(); ++k) {
            const Seen &s = b.watch->states[k];
            if (s.live == mainNow.live && s.cue == mainNow.cue && s.black == mainNow.black) {
                delays.push_back(double(s.at - t0));
                break;
            }
        }
        // The minimum time between two GOs (300 ms by default).
        waitFor([] { return false; }, 320);
    }
    waitFor([] { return false; }, 500);
    // Every state the follower sent, as changes of what its audience would see.
    for (const Seen &s : b.watch->states) {
        const auto screen = onScreen(s);
        if (mirrored.empty() ? !screen.second : mirrored.back() != screen)
            mirrored.push_back(screen);
    }
    std::vector<std::pair<int, bool>> record;
    for (const auto &[step, black] : recordOf(a))
        record.emplace_back(black ? -1 : step, black);
    // The record keeps one entry per change of what the audience sees; two
    // GOs in a row on the same step collapse there, and in `mirrored` too.
    const bool sameAsRecord = record == mirrored;
    std::printf("workload: 2 programs on 127.0.0.1, %d surtitles; 200 commands on the main one's remote page "
                "(%d cues, %d blackouts, %d jumps, %d steps back)\n", surtitles, cues, blacks, jumps, backs);
    std::printf("  %d refused by the main one (blackout in blackout, GO at the end); the follower stood where the main one "
                "stood after %d of the others, %d not (within 3 s)\n", refused, 200 - refused - wrong, wrong);
    std::printf("  command to the follower's state (%zu that changed it): median %.0f ms, worst %.0f ms\n", delays.size(), median(delays),
                delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()));
    std::printf("  changes on screen mirrored against the main one's show record: %s (%zu and %zu)\n",
                sameAsRecord ? "the same" : "DIFFERENT", mirrored.size(), record.size());

    // 2. Twenty kills.
    Program *main = &a, *follower = &b;
    int onTime = 0, atStep = 0, nextShown = 0, backAsFollower = 0;
    std::vector<double> takeOvers, backTimes;
    for (int round = 0; round < 20; ++round) {
        // From somewhere in the script, so that there is always a next surtitle.
        // A number on a TIRA is no step in FOCON mode: another one is tried.
        for (int t = 0; t < 10; ++t)
            if (main->remote->command(QStringLiteral("cue"), QString::number(5 * int(random.bounded(1, surtitles - 20)))))
                break;
        for (int c = 0, n = int(random.bounded(1, 4)); c < n; ++c) {
            main->remote->command(QStringLiteral("go"));
            waitFor([] { return false; }, 320);
        }
        waitFor([] { return false; }, int(random.bounded(0, 400)));
        const Seen before = *follower->watch->last();
        const qint64 t0 = benchClock.elapsed();
        kill(*main);
        const bool took = waitFor([&] { return !follower->watch->last()->following; }, 5000);
        const double ms = double(benchClock.elapsed() - t0);
        const Seen after = *follower->watch->last();
        if (took)
            takeOvers.push_back(ms);
        onTime += took && ms <= 2000;
        atStep += took && after.live == before.live && after.black == before.black;
        const int expected = before.cue;
        if (took && follower->remote->command(QStringLiteral("go")))
            nextShown += waitFor([&] { return follower->watch->last()->live == expected && !follower->watch->last()->black; }, 2000);
        else if (took)
            std::fprintf(stderr, "round %d: GO on the new main one refused: %s\n", round,
                         qPrintable(follower->remote->answer.value(QStringLiteral("text")).toString()));
        const qint64 restarted = benchClock.elapsed();
        if (!start(*main, nullptr))
            return 1;
        const bool back = waitFor([&] { return main->watch->last()->following && main->watch->last()->live == follower->watch->last()->live; }, 5000);
        backAsFollower += back;
        if (back)
            backTimes.push_back(double(benchClock.elapsed() - restarted));
        else
            std::fprintf(stderr, "round %d: the killed one, started again, does not follow\n", round);
        std::swap(main, follower);
    }
    std::printf("kills: 20 SIGKILLs of the main one at random moments, the two programs swapping roles\n");
    std::printf("  took over on its own within 2 s: %d of 20 (median %.0f ms, worst %.0f ms, heartbeat 250 ms, limit 1.5 s)\n",
                onTime, median(takeOvers), takeOvers.empty() ? 0.0 : *std::max_element(takeOvers.begin(), takeOvers.end()));
    std::printf("  at the step on air: %d of 20; the next GO showed the next surtitle: %d of 20\n", atStep, nextShown);
    std::printf("  the killed one, started again without --follow, followed the new main one: %d of 20 "
                "(program start to following: median %.0f ms, worst %.0f ms)\n",
                backAsFollower, median(backTimes), backTimes.empty() ? 0.0 : *std::max_element(backTimes.begin(), backTimes.end()));

    // 3. A main one that stalls and comes back.
    const qint64 t0 = benchClock.elapsed();
    kill(*main, SIGSTOP);
    const bool took = waitFor([&] { return !follower->watch->last()->following; }, 5000);
    const double tookMs = double(benchClock.elapsed() - t0);
    kill(*main, SIGCONT);
    const bool yielded = waitFor([&] { return main->watch->last() && main->watch->last()->following; }, 5000);
    const bool stillMain = !follower->watch->last()->following;
    std::printf("stall: SIGSTOP of the main one: taken over %s (%.0f ms); after SIGCONT it %s, the new main one %s\n",
                took ? "yes" : "NO", tookMs, yielded ? "follows" : "DOES NOT follow",
                stillMain ? "keeps the show" : "LOST the show");
    for (Program *p : {&a, &b})
        kill(*p);

    // 4. Started again when nobody it remembers answers: how long its keys
    // and inputs wait, against a program that remembers nobody.
    auto firstGo = [](Program &p) {
        const qint64 up = benchClock.elapsed();
        waitFor([&] { return p.remote->socket.state() == QAbstractSocket::ConnectedState; }, 3000);
        // Every 100 ms: the server lets a page send 20 messages a second at most.
        while (!p.remote->command(QStringLiteral("go")) && benchClock.elapsed() - up < 5000)
            waitFor([] { return false; }, 100);
        return double(benchClock.elapsed() - up);
    };
    std::vector<double> remembering, forgetting;
    for (int i = 0; i < 3; ++i) {
        if (!start(a, nullptr))
            return 1;
        remembering.push_back(firstGo(a));
        kill(a);
    }
    QDir(a.dir + QStringLiteral("/dados")).removeRecursively();
    QDir().mkpath(a.dir + QStringLiteral("/dados"));
    for (int i = 0; i < 3; ++i) {
        if (!start(a, nullptr))
            return 1;
        forgetting.push_back(firstGo(a));
        kill(a);
    }
    std::printf("start with nobody answering: first GO accepted %.0f ms (median of 3; GO tried every 100 ms) after its network opened when it "
                "remembers a follower that is gone, %.0f ms when it remembers none (ask limit 1 s)\n",
                median(remembering), median(forgetting));
    const bool good = sameAsRecord && wrong == 0 && onTime == 20 && atStep == 20 && nextShown == 20 && backAsFollower == 20
                      && took && yielded && stillMain;
    return good ? 0 : 1;
}
