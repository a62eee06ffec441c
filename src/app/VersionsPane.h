#pragma once
// The versions of the active tab: the panel on the left of the editor,
// "Guardar versão…", and the comparison with a version in the right panel
// with its copy, restore and delete.
#include "files/Versions.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QSplitter;
class QToolButton;
class QWidget;

namespace ombrel::editor {
class ActionTable;
class ChangeMargin;
class ComparisonView;
class RightPanel;
class VersionsPanel;
class Workspace;
struct NewDocOptions;
struct Tab;
}

namespace ombrel::app {

struct Services;

class VersionsPane : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        editor::Workspace &workspace;
        editor::ChangeMargin &margin;
        editor::RightPanel &right;
    };
    // `editorPanel` goes into the returned splitter, after the panel.
    VersionsPane(Parts parts, QWidget &editorPanel, QWidget &window);
    ~VersionsPane() override;

    // The splitter holding the panel and the editor panel.
    QSplitter &split() { return *m_split; }
    editor::VersionsPanel &panel() { return *m_panel; }
    editor::ComparisonView &comparison() { return *m_view; }
    QToolButton *button() const { return m_button; }
    // Puts `eVers` at the left end of the head bar's row.
    void addButton(QWidget &headBar);
    void defineActions(editor::ActionTable &actions);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // Lists the active tab's versions again (after a save).
    void refresh();
    void markVersion();
    // Shows (or, for the version already compared, closes) the comparison.
    void compare(int row);
    void closeComparison();
    std::optional<QString> compared() const { return m_compared ? std::optional(m_compared->name) : std::nullopt; }

    void openCopy();
    void restore();
    void remove();

    // The text a save of `tab` would write.
    std::function<QString(editor::Tab &)> serialize;
    // Adds a tab (so that the tab strip follows).
    std::function<void(const editor::NewDocOptions &)> addTab;
    // A presentation runs: no status message for a stored version.
    std::function<bool()> presenting = [] { return false; };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncChecks();
    void applyWidth();
    void goToFocon(int number);

    Parts m_p;
    QWidget &m_window;
    QSplitter *m_split = nullptr;
    editor::VersionsPanel *m_panel = nullptr;
    editor::ComparisonView *m_view = nullptr;
    QToolButton *m_button = nullptr;
    editor::ActionTable *m_actions = nullptr;
    QTimer m_times;
    QList<files::VersionEntry> m_entries;
    std::optional<files::VersionEntry> m_compared;
    QString m_comparedText;   // the version's text, BOM dropped, LF line ends
    bool m_open = false;
    bool m_widthPending = false;
};

} // namespace ombrel::app
