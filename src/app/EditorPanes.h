#pragma once
// The main area of the editor edition: the editor panel (its head bar and
// the script editor), the divider and the right panel with the preview and
// the warnings list; their settings, commands and status bar fields.
#include <QElapsedTimer>
#include <QObject>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ombrel::editor {
class ActionTable;
class ChangeMargin;
class ChangePeek;
class EditingCommands;
class FindBar;
class NumberingBar;
class NumberingCommands;
class PaneSplit;
class Preview;
class PreviewPanel;
class RightPanel;
class ScriptStatus;
class SpellCheck;
class SpellLayer;
class Warnings;
class WarningsPanel;
class Workspace;
}

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::app {

class Palette;
struct Services;
class VersionsPane;

class EditorPanes : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        presentation::Profiles &profiles;
        editor::Workspace &workspace;
        editor::EditingCommands &editing;
        editor::NumberingCommands &numbering;
        editor::NumberingBar &bar;
    };
    // Puts the panels into `column` (the workspace's layout).
    EditorPanes(Parts parts, QVBoxLayout &column, QWidget &window);
    ~EditorPanes() override;

    // The panels' commands, with their keys.
    void defineActions(editor::ActionTable &actions);
    // Shown on a script, hidden on the welcome screen.
    void setScriptShown(bool shown);
    void applyPalette(const Palette &palette);
    // The projection letter or area changed.
    void profileChanged();

    // Cmd+W with the focus in the right panel: closes what shows there.
    // False when the focus is elsewhere.
    bool closeFocusedPane();
    // A copy asked for from the menu: the preview copies its surtitle when it
    // has the focus and nothing is selected. False when it did not.
    bool copyFromPreview();

    void setPreview(bool on);
    void toggleWarnings();
    void resetPanes();
    void movePane(int step);

    editor::PaneSplit &split() { return *m_split; }
    editor::RightPanel &right() { return *m_right; }
    editor::Preview &preview() { return *m_preview; }
    editor::Warnings &warnings() { return *m_warnings; }
    editor::SpellCheck &spelling() { return *m_spelling; }
    editor::WarningsPanel &warningsPanel() { return *m_warnPanel; }
    editor::ScriptStatus &status() { return *m_status; }
    QToolButton *previewButton() const { return m_pvButton; }
    editor::FindBar &find() { return *m_find; }
    editor::ChangeMargin &changes() { return *m_changes; }
    editor::ChangePeek &peek() { return *m_peek; }
    VersionsPane &versions() { return *m_versions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rightChanged();
    void escapeInPreview();
    void syncChecks();
    bool focusIn(const QWidget *panel) const;

    Parts m_parts;
    QWidget &m_window;
    editor::ActionTable *m_actions = nullptr;
    QWidget *m_editorPanel = nullptr;
    editor::PreviewPanel *m_previewPanel = nullptr;
    editor::WarningsPanel *m_warnPanel = nullptr;
    editor::RightPanel *m_right = nullptr;
    editor::PaneSplit *m_split = nullptr;
    editor::Preview *m_preview = nullptr;
    editor::Warnings *m_warnings = nullptr;
    editor::SpellCheck *m_spelling = nullptr;
    editor::SpellLayer *m_spellLayer = nullptr;
    editor::ScriptStatus *m_status = nullptr;
    QToolButton *m_pvButton = nullptr;
    editor::FindBar *m_find = nullptr;
    editor::ChangeMargin *m_changes = nullptr;
    editor::ChangePeek *m_peek = nullptr;
    VersionsPane *m_versions = nullptr;
    QLabel *m_base = nullptr;
    bool m_scriptShown = false;
};

} // namespace ombrel::app
