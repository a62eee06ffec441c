/*
 * Swaps the executable on disk by renaming files within its own folder, so the new bytes are
 * complete under a ".new" name before the current program is touched. The current program then
 * moves to ".old", which removeOldExecutable() deletes later.
 */
#include "services/update/SelfReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ombrel::app {

QString siblingWithExtension(const QString &executable, const QString &extension)
{
    const QFileInfo info(executable);
    // Only an "exe" suffix is cut. "tool-1.2" has the suffix "2" and becomes "tool-1.2.new", not
    // "tool-1.new".
    const QString base = info.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 ? info.completeBaseName()
                                                                                                : info.fileName();
    return info.dir().filePath(base + extension);
}

Status replaceExecutable(const QString &executable, QByteArrayView bytes)
{
    const QString fresh = siblingWithExtension(executable, QStringLiteral(".new"));
    const QString old = siblingWithExtension(executable, QStringLiteral(".old"));
    {
        QSaveFile out(fresh);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), bytes.size()) != bytes.size() || !out.commit())
            return fail(QStringLiteral("não foi possível gravar na pasta da app: ") + out.errorString());
    }
    // A newly written file is not executable by itself, so it takes over the current program's
    // permissions, plus read and execute for the owner.
    QFile::setPermissions(fresh, QFile::permissions(executable) | QFile::ExeOwner | QFile::ReadOwner);
    // QFile's rename refuses to overwrite, so a leftover ".old" would block the next step.
    QFile::remove(old);
    QFile running(executable);
    if (!running.rename(old)) {
        const QString error = running.errorString();
        QFile::remove(fresh);
        return fail(error);
    }
    QFile next(fresh);
    if (!next.rename(executable)) {
        const QString error = next.errorString();
        // The executable's name is vacant at this point; moving the old program back makes it
        // startable again.
        QFile::rename(old, executable);
        QFile::remove(fresh);
        return fail(error);
    }
    return Done{};
}

void removeOldExecutable(const QString &executable)
{
    if (!executable.isEmpty())
        QFile::remove(siblingWithExtension(executable, QStringLiteral(".old")));
}

} // namespace ombrel::app
