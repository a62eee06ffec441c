#include "shell/ProcessLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace ombrel::shell {

ProcessLock::ProcessLock(const QString &path) : m_path(path) {}

ProcessLock::~ProcessLock()
{
    unlock();
}

#ifdef Q_OS_UNIX

bool ProcessLock::tryLock(int timeoutMs)
{
    if (m_locked)
        return true;
    if (m_fd < 0) {
        // The file stays when released: removing it would let a process
        // waiting on the old file and one creating a new file both hold "it".
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void ProcessLock::unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // lets go of the lock too
        m_fd = -1;
    }
    m_locked = false;
}

#else

bool ProcessLock::tryLock(int timeoutMs)
{
    if (m_locked)
        return true;
    if (!m_file) {
        m_file = std::make_unique<QLockFile>(m_path);
        m_file->setStaleLockTime(0);
    }
    m_locked = m_file->tryLock(timeoutMs);
    return m_locked;
}

void ProcessLock::unlock()
{
    if (m_file)
        m_file->unlock();
    m_locked = false;
}

#endif

} // namespace ombrel::shell
