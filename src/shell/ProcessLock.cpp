#include "shell/ProcessLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    m_heldElsewhere = false;
    const QByteArray path = QFile::encodeName(m_path);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (m_fd < 0) {
            m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (m_fd < 0)
                return false;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before removes the file as it lets go: a lock taken
            // on a file no longer at the path holds nothing. Try the new one.
            struct stat held{}, named{};
            if (::fstat(m_fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_locked = true;
                return true;
            }
            ::close(m_fd);
            m_fd = -1;
            continue;
        }
        const int why = errno;
        if (why != EWOULDBLOCK && why != EINTR)
            return false;
        if (deadline.hasExpired()) {
            m_heldElsewhere = why == EWOULDBLOCK;
            return false;
        }
        QThread::msleep(10);
    }
}

void ProcessLock::unlock()
{
    if (m_fd >= 0) {
        // Removed while still held, so that nobody finds it there unlocked;
        // after a crash it stays, and the next lock takes it.
        if (m_locked)
            ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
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
    m_heldElsewhere = !m_locked && m_file->error() == QLockFile::LockFailedError;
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
