#pragma once
// The desktop's ScreenSaver and logind's Manager as seen on a bus, reduced
// to recording what they are asked. Serve them from a thread of their own:
// the code under test blocks on its calls.
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <poll.h>
#include <unistd.h>

class ScreenSaverRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls()
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
public Q_SLOTS:
    uint Inhibit(const QString &who, const QString &why)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("Inhibit %1: %2").arg(who, why);
        return 42;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("UnInhibit %1").arg(cookie);
    }

private:
    QMutex m_mutex;
    QStringList m_calls;
};

// Hands out the write end of a pipe, as logind does: the block lasts until
// every copy is closed, which the test sees as end of file on the read end.
class LoginRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~LoginRecorder() override
    {
        if (m_readEnd >= 0)
            ::close(m_readEnd);
    }
    QStringList calls()
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // True once every holder of the write end let it go.
    bool released()
    {
        QMutexLocker lock(&m_mutex);
        pollfd p{m_readEnd, POLLIN, 0};
        if (m_readEnd < 0 || ::poll(&p, 1, 0) <= 0)
            return false;
        char c;
        return ::read(m_readEnd, &c, 1) == 0;
    }
public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("Inhibit %1 %2 %3: %4").arg(what, mode, who, why);
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        if (m_readEnd >= 0)
            ::close(m_readEnd);
        m_readEnd = fds[0];
        QDBusUnixFileDescriptor out(fds[1]);   // a duplicate
        ::close(fds[1]);
        return out;
    }

private:
    QMutex m_mutex;
    QStringList m_calls;
    int m_readEnd = -1;
};

