#pragma once
// The carried fonts registered on a worker thread while the window is being
// built, so that the first frame does not wait for them. The font database
// takes them from any thread; wait() before anything measures or draws text
// in them, since a letter looked up before it is registered stays a stand-in.
#include "services/theme/Fonts.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

namespace ombrel::app {

class FontLoader {
public:
    explicit FontLoader(QStringList files = carriedFontFiles());
    ~FontLoader();
    FontLoader(const FontLoader &) = delete;
    FontLoader &operator=(const FontLoader &) = delete;

    // Starts loading the carried fonts for the first window before it exists;
    // takeEarly() hands that loader over (once), or a new one when none began.
    static void startEarly();
    static std::unique_ptr<FontLoader> takeEarly();
    // Waits for an early loader nobody took, before the application goes.
    static void dropEarly();

    // The families registered. The files that could not be loaded are told
    // to onFailure here, on the waiting thread, the first time only.
    QStringList wait(const std::function<void(const QString &address)> &onFailure = {});

private:
    // Before the thread, which writes them from its first instant.
    QStringList m_families;
    QStringList m_failed;
    std::thread m_thread;
};

} // namespace ombrel::app
