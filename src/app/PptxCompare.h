#pragma once
// The PowerPoint comparison of the active tab: choosing the presentation,
// the question when it seems to be of another production, the panel in the
// right panel, and applying, ignoring and reverting differences as ordinary
// undoable edits. The list is recomputed at every refresh of the script.
#include "editor/pptxcompare/PptxComparison.h"
#include "editor/pptxcompare/PptxPanel.h"

#include <QHash>
#include <QObject>
#include <QTextCursor>

namespace ombrel::editor {
class ActionTable;
class RightPanel;
class Workspace;
struct Tab;
}

namespace ombrel::files {
class FileDialogs;
struct PickedFile;
}

namespace ombrel::app {

struct Services;

class PptxCompare : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        editor::Workspace &workspace;
        editor::RightPanel &right;
        files::FileDialogs &fileDialogs;
    };
    PptxCompare(Parts parts, QObject *parent = nullptr);

    // "comparePptx".
    void defineActions(editor::ActionTable &actions);
    // Through the open dialog.
    void compare();
    // With a file already read.
    void compareWith(const files::PickedFile &file);
    void toggle(bool open);

    editor::PptxPanel &panel() { return *m_panel; }
    // What the panel lists now (pending differences only).
    const QList<editor::CmpDiff> &pending() const { return m_pending; }
    void applyEntry(int entry);
    void ignoreEntry(int entry);
    void revertEntry(int entry);
    void applyAll();
    void showIgnored();

    void useFileDialogs(files::FileDialogs *dialogs) { m_dialogs = dialogs; }

private:
    struct Applied {
        QString key;
        editor::CmpType type = editor::CmpType::Change;
        QString label, number, where, html;
        QTextCursor handle;           // follows its line through later edits
        QStringList oldLines;         // Change, Notes, Remove
        QString field, oldValue;      // Head
        QString addedKey;             // Add
        std::optional<int> oldScore, oldFocon;
        bool hadHandle = true;
    };
    struct State {
        QString name;
        std::optional<script::HeadFields> head;
        QList<editor::CmpItem> items;
        editor::CmpLanguages languages; // what text of the script the presentation holds
        QSet<QString> ignore;
        QList<Applied> applied;
    };
    struct Row {
        int diff = -1;
        int applied = -1;
        double pos = 0;
    };

    void start(editor::Tab &tab, const QString &name, const exchange::ImportResult &result);
    void refresh();
    State *activeState();
    // Applies `diffs` (position order) in one editor operation; records them.
    // Taken by value: the refresh it causes recomputes the pending list.
    void applyDiffs(QList<editor::CmpDiff> diffs);
    editor::CmpEntry entryOf(const editor::CmpDiff &diff) const;
    QString contentOf(const editor::CmpDiff &diff) const;
    QString numberOf(const editor::CmpDiff &diff) const;

    Parts m_p;
    files::FileDialogs *m_dialogs;
    editor::PptxPanel *m_panel;
    QHash<QString, State> m_states; // by tab id
    QList<editor::CmpItem> m_ours;
    QList<editor::CmpDiff> m_diffs, m_pending;
    QList<Row> m_rows;
};

} // namespace ombrel::app
