#pragma once
// Tabs to files and back: new, open (dialog, handed-over paths), save and save
// as with versions, closing a tab or the window with unsaved work, the recent
// files list and the drafts of unsaved work.
#include "files/Drafts.h"
#include "files/FS.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace ombrel::editor {
class Workspace;
struct Tab;
}

namespace ombrel::app {
class SettingsStore;
}

namespace ombrel::files {

class FileSession : public QObject {
    Q_OBJECT
public:
    // What the session needs from the application around it. Answers of
    // dialogs always come later, never inside the call.
    struct Services {
        editor::Workspace &workspace;
        app::SettingsStore &store;
        FS &fs;
        std::function<void(const QString &)> status;
        std::function<void(const QString &)> alert;
        // A dangerous action: `ok` is shown as dangerous, cancel is the default.
        std::function<void(const QString &message, const QString &ok, const QString &cancel,
                           std::function<void(bool)> answer)> confirmDanger;
        std::function<void(const QString &)> logInfo;
        std::function<void(const QString &context, const QString &error)> logFail;
    };
    explicit FileSession(Services services, QObject *parent = nullptr);

    void newTab();
    void open();
    // Paths handed over by the system or dropped: script names only.
    void openPaths(const QStringList &paths);
    void openFiles(const QList<PickedFile> &files);
    void save(bool asNewName);
    void closeTab(int index);

    // The window's close request: drafts at once, then asks when work is
    // unsaved. `closeNow` runs when the window may close.
    bool closeRequest(std::function<void()> closeNow);

    void writeDrafts();
    void removeDraft(const QString &tabId);
    QList<Draft> storedDrafts() const;
    void restoreDrafts(const QList<Draft> &drafts);
    void discardDrafts(const QList<Draft> &drafts);

    QString windowTitle(const QString &product);

    // The stored text a save would write, before line ends and BOM.
    static QString storedText(editor::Tab &tab);

    static constexpr int draftDelayMs = 2000;

Q_SIGNALS:
    void tabsChanged();

private:
    void openOne(const PickedFile &file);
    void writeTo(editor::Tab &tab, const QString &path, bool linkNow);
    void touchRecent(const QString &path, const QString &name);
    bool blankNewTab(editor::Tab &tab);
    void dropBlankActive();

    Services m_s;
    QTimer m_draftTimer;
};

} // namespace ombrel::files
