#pragma once
// Connects to the session bus on a thread of its own while the window is
// built. The first label that gets a text asks Qt whether a screen reader
// listens, and Qt asks the session bus, on the main thread, waiting for it:
// with no bus running, the D-Bus library even tries to start one. Once this
// connection is made (or has failed) Qt takes it as it is.
#include <thread>

namespace ombrel::shell {

class BusWarmup {
public:
    BusWarmup(); // needs the application object
    ~BusWarmup();
    BusWarmup(const BusWarmup &) = delete;
    BusWarmup &operator=(const BusWarmup &) = delete;

private:
    std::thread m_thread;
};

} // namespace ombrel::shell
