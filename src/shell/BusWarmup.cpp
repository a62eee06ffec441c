/*
 * Opens the session bus on its own thread on Linux; the destructor waits for that thread.
 */
#include "shell/BusWarmup.h"

#include <QDBusConnection>

namespace ombrel::shell {

BusWarmup::BusWarmup()
{
#if defined(Q_OS_LINUX)
    m_thread = std::thread([] { (void)QDBusConnection::sessionBus(); });
#endif
}

BusWarmup::~BusWarmup()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace ombrel::shell
