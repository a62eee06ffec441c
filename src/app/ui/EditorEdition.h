#pragma once
// The editor edition's content of the main window: the numbering bar and the
// script editor in the workspace area, and the menu bar with the commands
// built so far. Until opening files exists it starts on a new script.
#include <QObject>
#include <QStringList>
#include <memory>

class QWidget;

namespace ombrel::editor {
class ActionTable;
class EditingCommands;
class EditorView;
class NumberingBar;
class NumberingCommands;
class Workspace;
}

namespace ombrel::app {

class DialogHost;
class ProfileFit;
class Palette;
struct Services;

class EditorEdition : public QObject {
    Q_OBJECT
public:
    EditorEdition(Services &services, QWidget &workspace, QWidget &window);
    ~EditorEdition() override;

    editor::Workspace &workspace() { return *m_ws; }
    editor::ActionTable &actions() { return *m_actions; }
    // The editor letter at `pixels` (the setting `font`).
    void setFontSize(int pixels);
    void applyPalette(const Palette &palette);
    // Opens each file as a tab of its own (UTF-8 text; the full opening with
    // encodings, drafts and versions comes with the file layer).
    void openPaths(const QStringList &paths);

private:
    void defineActions();
    void buildMenus();

    Services &m_services;
    QWidget &m_window;
    editor::EditorView *m_view = nullptr;
    DialogHost *m_host = nullptr;
    std::unique_ptr<ProfileFit> m_fit;
    editor::Workspace *m_ws = nullptr;
    editor::EditingCommands *m_editing = nullptr;
    editor::NumberingCommands *m_numbering = nullptr;
    editor::NumberingBar *m_bar = nullptr;
    editor::ActionTable *m_actions = nullptr;
};

} // namespace ombrel::app
