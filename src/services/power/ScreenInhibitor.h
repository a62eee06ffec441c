#pragma once
// Asks the desktop not to blank the screen and the system not to sleep while
// it is held: org.freedesktop.ScreenSaver on the session bus, and logind's
// "idle:sleep" block on the system bus (a file descriptor kept open). Both
// are given back by release() or the destructor, so a console torn down in
// any way does not leave the machine kept awake.
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::app {

class ScreenInhibitor {
public:
    // The session's own buses.
    ScreenInhibitor();
    ScreenInhibitor(QDBusConnection session, QDBusConnection system);
    ~ScreenInhibitor();
    ScreenInhibitor(const ScreenInhibitor &) = delete;
    ScreenInhibitor &operator=(const ScreenInhibitor &) = delete;

    // Takes what is not held yet. Gives one line per part that could not be
    // had, with the bus's reason.
    QStringList take(const QString &who, const QString &why);
    void release();

    bool screenHeld() const { return m_cookie.has_value(); }
    bool sleepHeld() const { return m_sleep.isValid(); }

private:
    QString takeScreen(const QString &who, const QString &why);
    QString takeSleep(const QString &who, const QString &why);

    QDBusConnection m_session;
    QDBusConnection m_system;
    std::optional<uint> m_cookie;
    QString m_cookiePath;
    QDBusUnixFileDescriptor m_sleep;
};

} // namespace ombrel::app
