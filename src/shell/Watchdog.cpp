#include "shell/Watchdog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <mutex>

namespace ombrel::shell {

Watchdog::Watchdog(QWidget *window, std::chrono::milliseconds delay)
{
    QPointer<QWidget> target(window);
    m_thread = std::jthread([target, delay](std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        if (cv.wait_for(lock, stop, delay, [] { return false; }), stop.stop_requested())
            return;
        // Only the main thread may look at the window; the application object
        // outlives this thread (the destructor joins it).
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target] {
            if (target && !target->isVisible())
                target->show();
        }, Qt::QueuedConnection);
    });
}

Watchdog::~Watchdog()
{
    m_thread.request_stop();
}

} // namespace ombrel::shell
