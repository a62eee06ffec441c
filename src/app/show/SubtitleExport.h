#pragma once
// "Exportar legendas temporizadas…": a recorded show of the active script as
// SubRip or WebVTT for the video of that performance.
#include <QObject>
#include <QString>

class QWidget;

namespace ombrel::editor {
class ActionTable;
class Workspace;
}

namespace ombrel::files {
class FileDialogs;
struct ShowRecord;
}

namespace ombrel::app {

struct Services;
class SettingsStore;

class SubtitleExport : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        editor::Workspace &workspace;
        files::FileDialogs &fileDialogs;
        SettingsStore *store;
    };
    SubtitleExport(Parts parts, QObject *parent = nullptr);

    // "exportSubtitles".
    void defineActions(editor::ActionTable &actions);
    void open();

    // The record of a script: its file beside it with what waits in the store.
    static files::ShowRecord recordOf(const QString &scriptRef, const QString &scriptName, SettingsStore *store,
                                      QString *error);

    void useFileDialogs(files::FileDialogs *dialogs) { m_dialogs = dialogs; }

private:
    Parts m_p;
    files::FileDialogs *m_dialogs;
};

} // namespace ombrel::app
