#pragma once
// "Importar tradução…": a translator's file (another script, or a CSV table
// of numbers and texts) becomes the lines of one language in the active
// script, after the operator has seen what matches and what does not.
#include <QObject>
#include <QString>

namespace ombrel::editor {
class ActionTable;
class Workspace;
}

namespace ombrel::exchange {
struct TranslationRow;
}

namespace ombrel::files {
class FileDialogs;
struct PickedFile;
}

namespace ombrel::app {

struct Services;

class TranslationImporting : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        editor::Workspace &workspace;
        files::FileDialogs &fileDialogs;
    };
    TranslationImporting(Parts parts, QObject *parent = nullptr);

    // "importTranslation".
    void defineActions(editor::ActionTable &actions);
    // Through the open dialog.
    void importTranslation();
    // With a file already read.
    void importFrom(const files::PickedFile &file);

private:
    void withLanguage(const QString &tabId, const files::PickedFile &file, const QString &lang);
    void apply(const QString &tabId, const QString &lang, const QList<exchange::TranslationRow> &rows);
    void refuse(const QString &reason);

    Parts m_p;
};

} // namespace ombrel::app
