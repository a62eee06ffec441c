#include "shell/PendingFiles.h"

#include "shell/FileHandover.h"

#include <QFileInfo>
#include <QUrl>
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
        QString arg = arguments[i];
        // The start's flags with a value: the value (a codes file that
        // exists, a port) is no script to open.
        static const QStringList withValue{QStringLiteral("--network"), QStringLiteral("--network-address"),
                                           QStringLiteral("--codes"), QStringLiteral("--follow"),
                                           QStringLiteral("--follow-code"), QStringLiteral("--follow-codes"),
                                           QStringLiteral("--follow-auto")};
        if (withValue.contains(arg)) {
            ++i;
            continue;
        }
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
            continue;
        // Launchers may hand over a URL (%U) where a path was expected.
        if (arg.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            arg = localPathOf(QUrl(arg, QUrl::StrictMode));
        const QFileInfo info(arg); // QFileInfo follows links for isFile()
        // A name whose bytes were not UTF-8 reached us with U+FFFD in their
        // place and names nothing: kept, so that opening it says why.
        if (info.isFile() || (arg.contains(QChar::ReplacementCharacter) && !info.exists()))
            files << arg;
    }
    return files;
}

} // namespace ombrel::shell
