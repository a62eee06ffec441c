#pragma once
// A lock on a file, held until released or until the process ends.
//
// On Unix it is an flock() on the open file: the system lets go when the
// process dies, so no lock is ever stale and nothing is written. The file is
// removed when the lock is let go; one left by a crash is simply taken. A QLockFile
// writes its owner into the file and waits for the disk to have it (an
// fdatasync, 15 ms on the machines measured), twice before the first window
// for the single instance. Elsewhere it is a QLockFile.
#include <QString>
#include <memory>

class QLockFile;

namespace ombrel::shell {

class ProcessLock {
public:
    explicit ProcessLock(const QString &path);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Tries for up to `timeoutMs` (0: once). False when another process
    // holds it, or when the file cannot be opened.
    bool tryLock(int timeoutMs);
    bool locked() const { return m_locked; }
    // After a failed try: another process holds it (rather than the file
    // not being there to lock).
    bool heldElsewhere() const { return m_heldElsewhere; }
    void unlock();

private:
    QString m_path;
    bool m_locked = false;
    bool m_heldElsewhere = false;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    std::unique_ptr<QLockFile> m_file;
#endif
};

} // namespace ombrel::shell
