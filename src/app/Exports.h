#pragma once
// The ways a script leaves the editor: the export dialog and what it runs
// (final text, numbered text and Word document, the PowerPoint export with
// its own dialog and model, printing), with their save dialogs and messages.
#include "exchange/pptx/PptxModel.h"
#include "services/Json.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace ombrel::editor {
class ActionTable;
class EditingCommands;
class Workspace;
struct Tab;
enum class ExportKind;
}

namespace ombrel::files {
class FileDialogs;
}

namespace ombrel::app {

struct Services;

class Exports : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        editor::Workspace &workspace;
        editor::EditingCommands &editing;
        files::FileDialogs &fileDialogs;
        QWidget &window;
    };
    // Asks for a printer (the system's print dialog); answers whether to print.
    using PrinterAsk = std::function<void(QPrinter &printer, std::function<void(bool)> answer)>;

    Exports(Parts parts, QObject *parent = nullptr);
    ~Exports() override;

    // "export", "exportPptx" and "print".
    void defineActions(editor::ActionTable &actions);

    void openExport();
    void exportPptx();
    void print();
    // Runs one choice of the export dialog on the active tab.
    // `language`: one of the script's languages (empty: its own text).
    void run(editor::ExportKind kind, bool withTira, const QString &language = {});

    // What the "timed subtitles" choice opens.
    void setSubtitlesOpener(std::function<void()> open) { m_openSubtitles = std::move(open); }
    // The active projection profile's record, whose look of a second
    // language the stacked slides take; none or without one: the first
    // language's look.
    void setActiveProfile(std::function<std::optional<Json>()> profile) { m_activeProfile = std::move(profile); }

    // Other open/save dialogs and another printer question (tests).
    void useFileDialogs(files::FileDialogs *dialogs) { m_dialogs = dialogs; }
    void usePrinterAsk(PrinterAsk ask) { m_askPrinter = std::move(ask); }

private:
    void saveExport(editor::Tab &tab, const QString &fileName, const QByteArray &bytes, const QString &suffix);
    void failed(const QString &error);
    // The tab's model on its first export in this run: the one remembered
    // for its file, when it can still be read.
    void recallModel(editor::Tab &tab);
    void chooseModel(editor::Tab &tab, std::function<void(const QString &info)> chosen);
    void forgetModel(editor::Tab &tab);
    void writePptx(editor::Tab &tab, bool withHidden, int numbering, bool foconNotes, const QStringList &languages);

    Parts m_p;
    files::FileDialogs *m_dialogs;
    PrinterAsk m_askPrinter;
    std::function<void()> m_openSubtitles;
    std::function<std::optional<Json>()> m_activeProfile;
    QHash<QString, std::shared_ptr<exchange::PptxModel>> m_models; // by tab id
    QSet<QString> m_recalled;                                       // tab ids
};

} // namespace ombrel::app
