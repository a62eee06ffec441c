#pragma once
// The names the tabs show: a tab's own name, told apart from another open
// tab of the same name by its folder, or by a number when neither has one
// of its own (two new scripts, a file opened twice). The tab strip, the
// window title and the close question all say these, so a question always
// names the tab it is about.
#include <QList>
#include <QString>

namespace ombrel::editor {
class Workspace;
}

namespace ombrel::files {

struct TabNameSource {
    QString name;     // the tab's name
    QString folder;   // the folder of its file, or of the file it came from; empty for none
};

// One shown name per source, in the same order.
QStringList shownTabNames(const QList<TabNameSource> &tabs);

// The shown name of the workspace's tab at `index` (the welcome placeholder
// and other tabs left aside).
QString shownTabName(const editor::Workspace &workspace, int index);

// "Tosca (importado).ombrel" when an open tab is already called
// "Tosca.ombrel": an imported script never takes the name of the script it
// may have been made from.
QString importedTabName(const editor::Workspace &workspace, const QString &name);

} // namespace ombrel::files
