/*
 * Runs Qt's static file dialogs and adapts their arguments and results. Each opening asks folder()
 * afresh and builds its filter text with nameFilters(), and single choices pass through chosen().
 */
#include "files/dialogs/NativeFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ombrel::files {

namespace {

std::optional<QString> chosen(const QString &path)
{
    // Qt gives an empty path when the user cancels.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

QString NativeFileDialogs::nameFilters(const QList<FileFilter> &filters)
{
    QStringList lines;
    for (const FileFilter &filter : filters) {
        QStringList patterns;
        // "*" stays alone because "*.*" would ask for a dot in the name; "txt" becomes "*.txt".
        for (const QString &ext : filter.extensions)
            patterns.append(ext == u"*" ? QStringLiteral("*") : QStringLiteral("*.") + ext);
        lines.append(filter.name + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return lines.join(QStringLiteral(";;"));
}

QString NativeFileDialogs::folder() const
{
    // Calling an empty std::function throws, hence the test.
    return m_folder ? m_folder() : QString();
}

QStringList NativeFileDialogs::openFiles(const QList<FileFilter> &filters)
{
    return QFileDialog::getOpenFileNames(m_parent, QString(), folder(), nameFilters(filters));
}

std::optional<QString> NativeFileDialogs::openFile(const FileFilter &filter)
{
    return chosen(QFileDialog::getOpenFileName(m_parent, QString(), folder(),
                                               nameFilters({filter})));
}

std::optional<QString> NativeFileDialogs::saveFile(const QString &proposal,
                                                   const FileFilter &filter)
{
    const QString in = folder();
    // An absolute proposal keeps its own folder. A bare "Ato1.ombrel" with start folder "/tmp/x"
    // becomes "/tmp/x/Ato1.ombrel".
    const QString start = in.isEmpty() || QFileInfo(proposal).isAbsolute() ? proposal : QDir(in).filePath(proposal);
    return chosen(QFileDialog::getSaveFileName(m_parent, QString(), start, nameFilters({filter})));
}

} // namespace ombrel::files
