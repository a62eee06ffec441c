#pragma once
// The preview at work: rendered from the active tab at every refresh while
// it shows, its current card following the cursor, and its keys and clicks
// turned into moves and commands on the script.
#include "editor/preview/Cards.h"

#include <QObject>
#include <functional>

class QKeyEvent;

namespace ombrel::editor {

class EditingCommands;
class NumberingCommands;
class PreviewPanel;
class Workspace;

class Preview : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString &)> status;
        std::function<void()> escape;          // the right panel's Escape order
        std::function<int()> linesThatFit;     // of the active profile
    };

    Preview(Workspace &workspace, EditingCommands &editing, NumberingCommands &numbering, PreviewPanel &panel,
            Hooks hooks, QObject *parent = nullptr);

    PreviewPanel &panel() { return m_panel; }
    // Rendering happens only while the preview is on screen.
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    void setRev(bool rev);
    bool rev() const { return m_rev; }

    // Renders now from the active tab's blocks.
    void render();
    // Marks the card of the cursor's block current and centres it.
    void followCursor();
    // Keyboard focus on the preview, its current card brought up to date.
    void focus();
    // The cursor's surtitle to the clipboard; false on a note block or none.
    bool copySurtitle();

Q_SIGNALS:
    void revChanged(bool rev);
    void closeRequested();

private:
    // After a refresh: only the cards that changed are drawn again.
    void update(bool all);
    bool key(QKeyEvent *event, bool run);
    // The block at or above the cursor after a fresh parse, or -1.
    int commandBlock();
    void goTo(int block);
    // The cursor at the start of the current block before a command.
    bool atBlockStart();
    CardView currentView() const;

    Workspace &m_ws;
    EditingCommands &m_editing;
    NumberingCommands &m_numbering;
    PreviewPanel &m_panel;
    Hooks m_hooks;
    bool m_shown = false;
    bool m_rev = false;
};

} // namespace ombrel::editor
