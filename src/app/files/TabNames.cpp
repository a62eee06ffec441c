/*
 * Works out tab names from the tabs open at the moment of the call and keeps nothing between
 * calls. shownTabNames takes plain name and folder pairs, groups them by name, and adds a folder
 * or a number where a name repeats. shownTabName builds those pairs from the workspace and picks
 * one result, so a single name still depends on all the other tabs. importedTabName goes the other
 * way: it looks for a name that no open script has yet.
 */
#include "app/files/TabNames.h"

#include "app/files/FileSession.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ombrel::files {

namespace {

// The folder's own name, or its whole path when that name alone is shared
// by another folder of the same group.
QString folderLabel(const QString &folder, const QList<QString> &others)
{
    // With "/2023/Guiões" and "/2024/Guiões" both names are "Guiões", so the whole path is
    // returned. The list may hold this same folder, even several times, and those entries are no
    // clash. A root folder has no name of its own and also falls back to its path.
    const QString own = QFileInfo(folder).fileName();
    for (const QString &other : others)
        if (other != folder && QFileInfo(other).fileName() == own)
            return QDir::toNativeSeparators(folder);
    return own.isEmpty() ? QDir::toNativeSeparators(folder) : own;
}

} // namespace

QStringList shownTabNames(const QList<TabNameSource> &tabs)
{
    QHash<QString, QList<QString>> folders;   // name → the folders of the tabs of that name
    for (const TabNameSource &t : tabs)
        folders[t.name] << t.folder;
    QStringList out;
    QHash<QString, int> seen;   // name + folder → how many shown so far
    for (const TabNameSource &t : tabs) {
        // The group has one entry per tab, repeated folders included, so a size of 1 means the
        // name is unique and stays bare.
        const QList<QString> &group = folders[t.name];
        if (group.size() == 1) {
            out << t.name;
            continue;
        }
        QString shown = t.name;
        if (!t.folder.isEmpty())
            shown += QStringLiteral(" · ") + folderLabel(t.folder, group);
        // Tabs of the same name in the same folder (or in none) are counted.
        if (group.count(t.folder) > 1) {
            // The separator keeps the two parts apart: "ab" with "c" and "a" with "bc" would
            // otherwise share a counter. The first tab of a pair stays without a number and the
            // second gets "(2)".
            const int n = ++seen[t.name + QChar(0x1F) + t.folder];
            if (n > 1)
                shown += QStringLiteral(" (%1)").arg(n);
        }
        out << shown;
    }
    return out;
}

QString shownTabName(const editor::Workspace &workspace, int index)
{
    QList<TabNameSource> sources;
    // Position among the sources, which falls behind the workspace index once a welcome tab has
    // been skipped.
    int at = -1;
    for (int i = 0; i < workspace.count(); ++i) {
        const editor::Tab &tab = workspace.tab(i);
        if (tab.welcome)
            continue;
        if (i == index)
            at = int(sources.size());
        sources << TabNameSource{tab.file.name, FileSession::startFolder(tab)};
    }
    // A welcome tab gives its own file name, and an index out of range gives an empty string.
    if (at < 0)
        return index >= 0 && index < workspace.count() ? workspace.tab(index).file.name : QString();
    return shownTabNames(sources).value(at);
}

QString importedTabName(const editor::Workspace &workspace, const QString &name)
{
    // Case is ignored, so "tosca.ombrel" also blocks "Tosca.ombrel".
    auto taken = [&workspace](const QString &candidate) {
        for (int i = 0; i < workspace.count(); ++i)
            if (!workspace.tab(i).welcome && workspace.tab(i).file.name.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    const QString base = withoutScriptExtension(name);
    const QString extension = name.mid(base.size());
    QString candidate = base + QStringLiteral(" (importado)") + extension;
    // Numbering starts at 2: after "Tosca (importado).ombrel" comes "Tosca (importado 2).ombrel".
    // The loop ends because the open tabs are finite and each candidate differs.
    for (int n = 2; taken(candidate); ++n)
        candidate = base + QStringLiteral(" (importado %1)").arg(n) + extension;
    return candidate;
}

} // namespace ombrel::files
