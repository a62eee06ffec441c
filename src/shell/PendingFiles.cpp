#include "shell/PendingFiles.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace ombrel::shell {

void PendingFiles::append(const QStringList &paths)
{
    QMutexLocker lock(&m_lock);
    m_paths += paths;
}

QStringList PendingFiles::take()
{
    QMutexLocker lock(&m_lock);
    return std::exchange(m_paths, {});
}

QStringList fileArgs(const QStringList &arguments)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
            continue;
        const QFileInfo info(arg); // QFileInfo follows links for isFile()
        if (info.isFile())
            files << arg;
    }
    return files;
}

} // namespace ombrel::shell
