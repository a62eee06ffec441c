/*
 * Turns termination signals into a Quit event on the application. The signal handler only writes a
 * byte to a socket pair; the notifier reads it in the event loop, where Qt calls are allowed.
 */
#include "shell/QuitSignals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ombrel::shell {

#ifdef Q_OS_UNIX
namespace {

// Global because a signal handler has no object to reach, so only one QuitSignals may exist at a
// time. End 0 is written, end 1 is read.
int pipeFds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(pipeFds[0], &byte, 1); // async-signal-safe
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    // On failure the signals keep their previous actions, as no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] auto n = ::read(pipeFds[1], &byte, 1);
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // Handlers go first, so that no signal writes to a closed descriptor.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    if (pipeFds[0] >= 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        pipeFds[0] = pipeFds[1] = -1;
    }
}
#else
QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
#endif

} // namespace ombrel::shell
