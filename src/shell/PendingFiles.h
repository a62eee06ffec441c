#pragma once
#include <QMutex>
#include <QStringList>

namespace ombrel::shell {

// Paths handed over by the system, in arrival order (duplicates kept), until
// the user-interface layer takes them. Every append and take holds the lock
// for the whole operation, so they never interleave.
class PendingFiles {
public:
    void append(const QStringList &paths);
    QStringList take();

private:
    QMutex m_lock;
    QStringList m_paths;
};

// The command-line filter: skips the program's own path, options (leading
// "-") and anything that is not an existing regular file (links followed),
// but for a name with U+FFFD that names nothing (bytes that were not UTF-8),
// kept so that opening it tells the user. Order and spelling (relative stays
// relative) are kept.
QStringList fileArgs(const QStringList &arguments);


} // namespace ombrel::shell
