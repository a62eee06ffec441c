#include "shell/FileHandover.h"

#include "shell/EventBus.h"
#include "shell/PendingFiles.h"

namespace ombrel::shell {

void FileHandover::queueFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    m_pending.append(paths);
    m_bus.emitEvent(QStringLiteral("open-files"));
}

void FileHandover::openDocuments(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        const QString path = localPathOf(url);
        if (!path.isEmpty())
            paths << path;
    }
    queueFiles(paths);
}

QString localPathOf(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    // Decode the escapes ourselves: the bytes may not be UTF-8, and fromUtf8
    // replaces what is invalid with U+FFFD instead of dropping the path.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

} // namespace ombrel::shell
