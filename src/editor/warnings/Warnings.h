#pragma once
// The warnings list at work, and F8: the list rebuilt at every refresh while
// it is open, its current entry following the cursor, its keys and clicks
// taking the editor to the block.
#include <QObject>
#include <functional>

namespace ombrel::editor {

class WarningsPanel;
class Workspace;

class Warnings : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString &)> status;
        std::function<QString()> profileName;
        // The spell check's line ("12 palavras desconhecidas"), empty for none.
        std::function<QString()> spelling;
    };

    Warnings(Workspace &workspace, WarningsPanel &panel, Hooks hooks, QObject *parent = nullptr);

    // Rebuilding happens only while the list shows.
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    void rebuild();
    // Only the spell check's line, as its checking goes on after a refresh.
    void updateSpelling();
    // F8 (`forward`) and Shift+F8.
    void next(bool forward);

private:
    void followCursor();

    Workspace &m_ws;
    WarningsPanel &m_panel;
    Hooks m_hooks;
    bool m_shown = false;
};

} // namespace ombrel::editor
