/*
 * Finds the data folder by trying three places in order: the environment variable, the portable
 * folder, the user's data location. It only computes paths and creates nothing.
 */
#include "shell/DataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ombrel::shell {

QString portableDataDir()
{
    return portableDataDirBeside(QCoreApplication::applicationDirPath());
}

QString portableDataDirBeside(const QString &exeDir)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(exeDir);
    return {};
#else
    if (exeDir.isEmpty())
        return {};
    const QFileInfo folder(QDir(exeDir).filePath(QStringLiteral("ombrel-dados")));
    // A plain file of that name counts as no portable folder.
    return folder.isDir() ? folder.absoluteFilePath() : QString();
#endif
}

QString dataDir(const QString &editionFolder)
{
    const QString forced = qEnvironmentVariable("OMBREL_DATA_DIR");
    if (!forced.isEmpty())
        return QDir(forced).absolutePath();
    const QString portable = portableDataDir();
    if (!portable.isEmpty())
        return portable;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    // With base /home/u/.local/share and folder ombrel-vadoduzi this gives
    // /home/u/.local/share/ombrel/ombrel-vadoduzi.
    return QDir(base).filePath(QStringLiteral("ombrel/") + editionFolder);
}

} // namespace ombrel::shell
