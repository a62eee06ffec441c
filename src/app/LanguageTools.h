#pragma once
// The editor's commands for a script in several languages: the "Línguas"
// view menu (all languages or one at a time), "Marcar tradução como
// atualizada", and the record of "Tradução por atualizar" kept beside the
// script ("Carmen.traducoes") so that the marks survive saving and reopening.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace ombrel::editor {
class ActionTable;
class EditorView;
class Workspace;
struct Tab;
}
namespace ombrel::files {
class FileSession;
}

namespace ombrel::app {

// "Carmen.ombrel" → "Carmen.traducoes".
QString translationRecordName(const QString &scriptName);

class LanguageTools : public QObject {
    Q_OBJECT
public:
    LanguageTools(editor::Workspace &workspace, files::FileSession &session,
                  std::function<void(const QString &)> status, QObject *parent = nullptr);

    void defineActions(editor::ActionTable &actions);
    // "Marcar tradução como atualizada" in the editor's context menu on a marked surtitle.
    void offerInContextMenu(editor::EditorView &view);
    // The "Línguas" submenu of the view menu, refilled as the languages change.
    void setMenu(QMenu *menu);

private:
    void fillMenu();
    void readRecord(editor::Tab &tab);
    void writeRecord(editor::Tab &tab);

    editor::Workspace &m_ws;
    files::FileSession &m_session;
    std::function<void(const QString &)> m_status;
    QMenu *m_menu = nullptr;
    QStringList m_shown;   // the languages the menu lists, own first
    QString m_shownView;
};

} // namespace ombrel::app
