#pragma once
// The carried fonts registered on a worker thread while the window is being
// built, so that the first frame does not wait for them. The font database
// takes them from any thread; wait before anything measures or draws text
// in them, since a letter looked up before it is registered stays a stand-in.
#include "services/theme/Fonts.h"

#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ombrel::app {

class FontLoader {
public:
    // The carried fonts, the editor's letter first: the first picture needs
    // no other carried letter unless the surtitles are set in one.
    FontLoader();
    // `first` is registered before `rest`, and can be waited for alone.
    explicit FontLoader(QStringList first, QStringList rest = {});
    ~FontLoader();
    FontLoader(const FontLoader &) = delete;
    FontLoader &operator=(const FontLoader &) = delete;

    // Starts loading the carried fonts for the first window before it exists;
    // takeEarly() hands that loader over (once), or a new one when none began.
    static void startEarly();
    static std::unique_ptr<FontLoader> takeEarly();
    // Waits for an early loader nobody took, before the application goes.
    static void dropEarly();

    // Waits for the first part only and returns its families. Until wait()
    // has returned, no other carried family may be measured or drawn.
    QStringList waitFirst(const std::function<void(const QString &address)> &onFailure = {});
    // The rest waits for this (or for wait()), so that registering it does
    // not hold up the measuring of the first picture: each registration
    // holds the font database, which every text layout asks.
    void startRest();
    // Waits for all and returns the families registered. The files that could
    // not be loaded are told to onFailure here, on the waiting thread, once.
    QStringList wait(const std::function<void(const QString &address)> &onFailure = {});

private:
    // Before the thread, which writes them from its first instant.
    std::mutex m_lock;
    std::condition_variable m_firstIn;
    bool m_firstDone = false;
    bool m_firstTold = false;
    std::condition_variable m_restWanted;
    bool m_restGo = false;
    QStringList m_firstFamilies;
    QStringList m_failedFirst;
    QStringList m_families;
    QStringList m_failedRest;
    std::thread m_thread;
};

} // namespace ombrel::app
