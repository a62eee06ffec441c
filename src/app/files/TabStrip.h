#pragma once
#include <QTabBar>

namespace ombrel::editor {
class Workspace;
}

namespace ombrel::files {

class FileSession;

// The open scripts in creation order, with a dirty marker and a close button;
// the welcome placeholder is never shown.
class TabStrip : public QTabBar {
    Q_OBJECT
public:
    TabStrip(editor::Workspace &workspace, FileSession &session, QWidget *parent = nullptr);

    void sync();

private:
    void addCloseButton(int shown);

    // Workspace index of each shown tab.
    QList<int> m_indexes;
    editor::Workspace &m_ws;
    FileSession &m_session;
    bool m_syncing = false;
};

} // namespace ombrel::files
