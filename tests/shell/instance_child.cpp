// A process of its own for the single-instance tests: the first instance
// ("listen KEY"), a second start ("start KEY ARG…"), a crowd of connections
// that say nothing or announce long messages ("flood KEY COUNT ANNOUNCED
// SENT"), or another user's process listening first ("squat PATH…").
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using ombrel::shell::SingleInstance;

namespace {

// Sends one line to the test as UTF-8. Standard output on a pipe is block-buffered, so without the
// flush the test would wait for a line still held here.
void say(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

// Gives a listening descriptor or a connected one, or -1 on failure. The modes that call it close
// none of the sockets they get, which stay open until the process exits.
int unixSocket(const QString &path, bool listen)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must fit sun_path with its closing NUL; qstrncpy cuts a longer one.
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    if (listen) {
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 50) != 0)
            return -1;
        return fd;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    // Being non-blocking, connect fails at once when the listener's backlog is full instead of
    // hanging, and the flood loop can pause and try again.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Ends the process when the test closes our standard input.
void endWithStdin(QCoreApplication &app)
{
    auto *in = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(in, &QSocketNotifier::activated, &app, [&app] {
        char c;
        // A read of 0 is end of file, which the test causes by closing the write channel. Bytes
        // that do arrive are dropped one at a time, as the notifier fires again while more are
        // waiting.
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString mode = a.value(1);
    if (mode == QLatin1String("listen")) {
        // The limit a desktop session gives a program, whatever this one has.
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        // The soft limit may not exceed the hard one: a hard limit of 4096 gives 1024 here, one of
        // 512 stays 512. With 1024, a crowd of 1,100 is more than this process can hold open.
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 1024);
        ::setrlimit(RLIMIT_NOFILE, &files);
        SingleInstance instance(a.value(2));
        const bool handed = instance.handOverOrListen({QStringLiteral("prog")}, QStringLiteral("/"));
        instance.setHandler([](const QStringList &args, const QString &) {
            // The first argument is the program's name, so {"prog", "a.ombrel"} is said as "got
            // a.ombrel".
            say(QStringLiteral("got ") + args.mid(1).join(QLatin1Char(' ')));
        });
        // The test reads this wording: it cuts the ten characters of "listening " and takes the
        // rest as the socket's path.
        say(handed ? QStringLiteral("handed")
                   : instance.listening() ? QStringLiteral("listening ") + instance.serverName() : QStringLiteral("alone"));
        endWithStdin(app);
        return app.exec();
    }
    if (mode == QLatin1String("start")) {
        SingleInstance instance(a.value(2));
        // Everything after KEY is handed over, behind a program name that the listening side
        // strips again.
        const bool handed = instance.handOverOrListen(QStringList{QStringLiteral("prog")} + a.mid(3), QStringLiteral("/"));
        say(handed ? QStringLiteral("handed") : instance.listening() ? QStringLiteral("listening") : QStringLiteral("alone"));
        return 0;
    }
    if (mode == QLatin1String("squat")) {
        // A path that fails is reported before "squatting", so a test expecting that word as the
        // first line notices it.
        for (const QString &path : a.mid(2))
            if (unixSocket(path, true) < 0)
                say(QStringLiteral("cannot listen at ") + path);
        say(QStringLiteral("squatting"));
        endWithStdin(app);
        return app.exec();
    }
    if (mode == QLatin1String("flood")) {
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        // The crowd needs a descriptor for each connection, so the soft limit goes up as far as
        // the hard one lets it.
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        const QString path = SingleInstance::serverNameFor(a.value(2));
        const int count = a.value(3).toInt();
        const quint32 announced = a.value(4).toUInt();
        const qint64 sent = a.value(5).toLongLong();
        QList<int> fds;
        // Connects until refused, then rests 10 ms while the listener accepts some. After 200
        // rounds, about two seconds of rests, it goes on with fewer than asked, and "open" says
        // how many.
        for (int tries = 0; fds.size() < count && tries < 200; ++tries) {
            while (fds.size() < count) {
                const int fd = unixSocket(path, false);
                if (fd < 0)
                    break;
                fds << fd;
            }
            if (fds.size() < count)
                QThread::msleep(10);
        }
        say(QStringLiteral("open %1").arg(fds.size()));
        if (announced > 0) {
            QByteArray head(4, '\0');
            // The announced length goes first as four big-endian bytes: 16 MB, or 0x01000000, is
            // sent as 01 00 00 00.
            qToBigEndian<quint32>(announced, head.data());
            const QByteArray chunk(64 * 1024, 'x');
            // Progress of each connection: -4 until its header has gone, then the number of body
            // bytes sent. Reaching the value of sent means finished.
            QList<qint64> done(fds.size(), -4);
            for (bool more = true; more;) {
                more = false;
                for (int i = 0; i < fds.size(); ++i) {
                    if (done[i] < 0 && done[i] != -5) {
                        if (::send(fds[i], head.constData(), 4, MSG_NOSIGNAL) == 4)
                            done[i] = 0;
                    }
                    if (done[i] >= 0 && done[i] < sent) {
                        // The last piece is cut to what remains. A full socket buffer gives EAGAIN
                        // and the same piece is tried in the next round; MSG_NOSIGNAL turns a
                        // closed peer into an error instead of a fatal SIGPIPE.
                        const ssize_t n = ::send(fds[i], chunk.constData(), size_t(std::min<qint64>(chunk.size(), sent - done[i])),
                                                 MSG_NOSIGNAL | MSG_DONTWAIT);
                        if (n > 0)
                            done[i] += n;
                        else if (n < 0 && errno != EAGAIN)
                            done[i] = sent; // dropped by the other end
                        more = more || done[i] < sent;
                    }
                }
                if (more)
                    QThread::msleep(1);
            }
            say(QStringLiteral("sent"));
        }
        // The connections stay open while the test carries on, until it closes standard input.
        endWithStdin(app);
        return app.exec();
    }
    return 2;
}
