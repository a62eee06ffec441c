/*
 * Decides whether the running executable belongs to a Debian package by searching the package's
 * file lists for its path. A missing folder, an unreadable list or an executable that does not
 * exist all lead to false.
 */
#include "shell/InstallKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ombrel::shell {

bool installedByPackage(const QString &executable, const QString &dpkgInfo)
{
    // Links are resolved first, so a start through a link compares as the real file. The result is
    // empty when the file does not exist.
    const QString path = QFileInfo(executable).canonicalFilePath();
    if (path.isEmpty())
        return false;
    // The second pattern matches names with an architecture, such as ombrel:amd64.list.
    const QStringList lists = QDir(dpkgInfo).entryList({QStringLiteral("ombrel.list"), QStringLiteral("ombrel:*.list")},
                                                        QDir::Files);
    for (const QString &name : lists) {
        QFile list(QDir(dpkgInfo).filePath(name));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            // The list names /usr/bin/…; /bin may be a link to it (merged /usr).
            if (line == path || QFileInfo(line).canonicalFilePath() == path)
                return true;
        }
    }
    return false;
}

bool runningFromPackage()
{
    // Worked out on the first call and kept until the process ends.
    static const bool packaged = installedByPackage(QCoreApplication::applicationFilePath());
    return packaged;
}

QString packagedUpdateMessage()
{
    return QStringLiteral("Este Ombrel foi instalado pelo sistema: atualize-o pelo gestor de pacotes "
                          "(por exemplo, sudo apt upgrade).");
}

} // namespace ombrel::shell
