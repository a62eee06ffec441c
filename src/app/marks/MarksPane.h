#pragma once
// The rehearsal marks in the editor: the review panel in place of the
// preview, the "◆" before the numbers of marked surtitles, the status bar
// count, and the panel's actions on the text, each undone with the editor's
// undo.
#include "services/Json.h"

#include <QObject>
#include <QString>
#include <optional>

class QLabel;

namespace ombrel::editor {
class ActionTable;
class MarksPanel;
class RightPanel;
class Workspace;
struct Tab;
}

namespace ombrel::files {
class FileSession;
}

namespace ombrel::app {

struct FileMarks;
class MarksShelf;
struct Services;

class MarksPane : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        editor::Workspace &workspace;
        editor::RightPanel &right;
        MarksShelf &shelf;
        files::FileSession &session;
    };
    explicit MarksPane(Parts parts, QObject *parent = nullptr);
    ~MarksPane() override;

    void defineActions(editor::ActionTable &actions);
    editor::MarksPanel &panel() { return *m_panel; }
    QLabel *statusField() const { return m_field; }

    // Opens or closes the panel (none: the other way round).
    void toggle(std::optional<bool> show = std::nullopt);
    bool isOpen() const;

    // The panel's commands, also reached by tests.
    void setState(const QString &markId, const QString &state);
    void apply(const QString &markId);
    void goTo(const QString &markId, bool focusEditor);
    void deleteSession(const QString &sessionId);
    // The last state change undone, when it still can be; false otherwise.
    bool undoLast();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Located {
        editor::Tab *tab;
        FileMarks *marks;
        const Json *mark;
        int block;
    };
    // The mark's surtitle in today's text, the cursor moved to it; none (with
    // the status message when it is not found) otherwise.
    std::optional<Located> locate(const QString &markId);
    FileMarks *marksOf(const editor::Tab &tab);
    FileMarks *activeMarks();
    void rebuild();
    void updateField();
    void syncCheck();

    // The last change of a mark's state, for undo.
    struct Undo {
        QString tabId;
        QString markId;
        QString previous;
        int depth = 0;      // the editor's undo steps after the change
        bool edited = false;
    };

    Parts m_parts;
    editor::MarksPanel *m_panel = nullptr;
    editor::ActionTable *m_actions = nullptr;
    QLabel *m_field = nullptr;
    std::optional<Undo> m_undo;
    bool m_onlyOpen = false;
};

} // namespace ombrel::app
