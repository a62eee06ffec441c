#pragma once
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

namespace ombrel::shell {

// Shows the main window after a delay if the user-interface layer has not:
// a start that goes wrong still ends with a visible window the user can close.
// The thread only sleeps; the look-up and the show run on the window's thread.
class Watchdog {
public:
    Watchdog(QWidget *window, std::chrono::milliseconds delay = std::chrono::seconds(3));
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::jthread m_thread;
};

} // namespace ombrel::shell
