/*
 * Carries the open script out of the editor as text, Word, PowerPoint or print. Each command first
 * checks that a script is open and refreshes the workspace, then works on the active tab;
 * openExport collects the choices and run sends them to the right form. Text, Word and PowerPoint
 * end in saveExport, which asks for the place, writes the bytes and reports, while printing goes
 * through m_askPrinter. PowerPoint models are held per tab id in m_models and remembered in the
 * settings by file, so recallModel has to run before the map is read. Dialogs answer later, so
 * their handlers read the view before closing the layer and, for PowerPoint, look the tab up
 * again.
 */
#include "app/Exports.h"

#include "editor/actions/ActionTable.h"
#include "editor/export/ExportChoices.h"
#include "editor/export/ExportDialogView.h"
#include "editor/export/NumberedPrint.h"
#include "editor/export/PptxChoices.h"
#include "editor/export/PptxDialogView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "exchange/text/TextExports.h"
#include "files/FS.h"
#include "files/Paths.h"
#include "presentation/Profile.h"
#include "script/Slides.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QDateTime>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using editor::ExportKind;

namespace {

// The settings are JSON with std::string text, and toStdString encodes as UTF-8.
std::string utf8(const QString &s)
{
    return s.toStdString();
}

// The proposal of a save dialog: beside the script when it has a file.
QString proposalFor(const editor::Tab &tab, const QString &fileName)
{
    // A script that was never saved, or whose handle has no folder, leaves the proposal as a bare
    // file name.
    if (!tab.handle.isEmpty() && files::hasFolder(tab.handle))
        return files::joinPath(files::folderOf(tab.handle), {fileName});
    return fileName;
}

// Returns at once: open() doesn't wait, and the answer comes through finished. The printer is
// passed by reference, so the caller has to keep it alive until then; print() does this by holding
// it in the answer itself. The dialog deletes itself on closing.
void systemPrintDialog(QWidget &window, QPrinter &printer, std::function<void(bool)> answer)
{
    auto *dialog = new QPrintDialog(&printer, &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [answer = std::move(answer)](int result) { answer(result == QDialog::Accepted); });
    dialog->open();
}

} // namespace

Exports::Exports(Parts parts, QObject *parent) : QObject(parent), m_p(parts), m_dialogs(&parts.fileDialogs)
{
    // print() calls whatever function is stored here, so the way of asking for a printer can be
    // replaced without changing print(). The system dialog is the one set at the start.
    m_askPrinter = [this](QPrinter &printer, std::function<void(bool)> answer) {
        systemPrintDialog(m_p.window, printer, std::move(answer));
    };
}

Exports::~Exports() = default;

void Exports::defineActions(editor::ActionTable &actions)
{
    actions.define(QStringLiteral("export"), QStringLiteral("Exportar…"), QStringLiteral("CmdOrCtrl+Shift+E"),
                   [this] { openExport(); });
    actions.define(QStringLiteral("exportPptx"), QStringLiteral("Exportar PowerPoint…"), {}, [this] { exportPptx(); });
    actions.define(QStringLiteral("print"), QStringLiteral("Imprimir…"), QStringLiteral("CmdOrCtrl+P"), [this] { print(); });
}

// Shows the choice of form, with the last form and "tira" setting already chosen. The scriptOpen
// test comes first because the active tab is dereferenced right after it.
void Exports::openExport()
{
    if (!m_p.workspace.scriptOpen())
        return;
    m_p.workspace.refresh(true);
    editor::Tab &tab = *m_p.workspace.active();
    const Json &record = m_p.services.settings.record();
    const QString stored = record.contains("expType") && record["expType"].is_string()
                               ? QString::fromStdString(record["expType"].get<std::string>())
                               : QString();
    // On unless the settings hold an explicit false; a missing value or one of another type counts
    // as on.
    const bool withTira = !(record.contains("expTira") && record["expTira"].is_boolean() && !record["expTira"].get<bool>());
    auto *view = new editor::ExportDialogView(script::numberingInUse(tab.file), editor::exportKindOf(stored), withTira);
    view->addLanguageRow(exchange::exportLanguages(tab.blocks));
    Dialogs &dialogs = m_p.services.dialogs;
    // The close handler is needed as an argument of openCustom, before that call has returned the
    // layer it should close. The shared holder is captured empty and filled by the result. The
    // QPointer inside becomes null if the layer is destroyed first.
    auto layer = std::make_shared<QPointer<DialogLayer>>();
    *layer = dialogs.openCustom(view, [&dialogs, layer] { dialogs.close(*layer); });
    if (m_openSubtitles) {
        // A recorded performance leaves as subtitles for its video: not a form
        // of the script, so a way on from here rather than a sixth choice.
        QPushButton *subtitles = (*layer)->addButton(QStringLiteral("Legendas temporizadas…"), false, [this, &dialogs, layer] {
            dialogs.close(*layer);
            m_openSubtitles();
        });
        subtitles->setObjectName(QStringLiteral("expSubtitles"));
        subtitles->setToolTip(QStringLiteral("As legendas de uma apresentação registada, com os seus tempos, para o vídeo "
                                             "ou a transmissão desse espetáculo"));
    }
    (*layer)->addButton(QStringLiteral("Cancelar"), false, [&dialogs, layer] { dialogs.close(*layer); });
    // The choices are copied out of the view before the layer closes, and run starts after that,
    // so no dialog of this kind lies under the next one. The language stays empty for forms that
    // don't offer it.
    QPushButton *go = (*layer)->addButton(editor::exportButtonText(view->kind()), true, [this, &dialogs, layer, view] {
        const ExportKind kind = view->kind();
        const bool tira = view->withTira();
        const QString language = editor::languageChoiceShown(kind) ? view->language() : QString();
        m_p.services.settings.change([&](Json &r) {
            r["expType"] = utf8(editor::exportKey(kind));
            r["expTira"] = tira;
        });
        dialogs.close(*layer);
        run(kind, tira, language);
    });
    go->setObjectName(QStringLiteral("expGo"));
    // The button is the context of the connection, so the handler goes away with it.
    connect(view, &editor::ExportDialogView::kindChanged, go,
            [go](ExportKind kind) { go->setText(editor::exportButtonText(kind)); });
    go->setDefault(true);
    // The buttons show on the next turn of the event loop; the focus follows.
    QTimer::singleShot(0, go, [go] { go->setFocus(); });
}

// Checks and refreshes again because it doesn't rely on the state openExport saw. With a base of
// "peca" the names are "peca_FINAL.txt", "peca_NUMERADO.txt" and "peca_NUMERADO.docx". PowerPoint
// and print take neither the language nor the "tira" choice from here: they start their own steps.
void Exports::run(ExportKind kind, bool withTira, const QString &language)
{
    if (!m_p.workspace.scriptOpen())
        return;
    m_p.workspace.refresh(true);
    editor::Tab &tab = *m_p.workspace.active();
    const script::NumMode inUse = script::numberingInUse(tab.file);
    const QString base = exchange::languageBaseName(exchange::exportBaseName(tab.file.name), language);
    const script::Blocks blocks = exchange::blocksInLanguage(tab.blocks, language);
    switch (kind) {
    case ExportKind::Final:
        saveExport(tab, base + QStringLiteral("_FINAL.txt"),
                   exchange::textExportBytes(exchange::finalText(blocks), tab.file), {});
        break;
    case ExportKind::Num:
        saveExport(tab, base + QStringLiteral("_NUMERADO.") + QStringLiteral("txt"),
                   exchange::textExportBytes(
                       exchange::numberedText(exchange::numberedItems(blocks, inUse, withTira)), tab.file),
                   {});
        break;
    case ExportKind::NumDocx:
        saveExport(tab, base + QStringLiteral("_NUMERADO.") + QStringLiteral("docx"),
                   exchange::numberedDocx(exchange::numberedItems(blocks, inUse, withTira),
                                          exchange::withoutScriptExtension(tab.file.name),
                                          QDateTime::currentDateTime()),
                   {});
        break;
    case ExportKind::Pptx:
        exportPptx();
        break;
    case ExportKind::Print:
        print();
        break;
    }
}

// The suffix is added to the message, not to the file name: a PowerPoint of 12 slides reports
// "Exportado: peca.pptx (12 slides)".
void Exports::saveExport(editor::Tab &tab, const QString &fileName, const QByteArray &bytes, const QString &suffix)
{
    const files::FS fs(m_dialogs);
    const Result<std::optional<QString>> path = fs.pickSave(proposalFor(tab, fileName));
    // There are two levels of answer: a failed result is an error to show, while a good result
    // without a path means the user cancelled, which ends quietly.
    if (!path) {
        failed(path.error());
        return;
    }
    if (!path.value())
        return;
    const Status written = files::FS::writeBytes(*path.value(), bytes);
    if (!written) {
        failed(written.error());
        return;
    }
    const QString done = QStringLiteral("Exportado: ") + files::displayName(*path.value()) + suffix;
    m_p.services.status.show(done);
    m_p.services.log.logger(LogChannel::File).info(done);
}

void Exports::failed(const QString &error)
{
    m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível exportar"), error);
    m_p.services.dialogs.alert(QStringLiteral("Não foi possível exportar: ") + error);
}

// Brings back the model remembered for this script's file, at most once per tab. The id is marked
// before anything can fail, so a model file that has gone is reported once and not at each export,
// and a model dropped with forgetModel isn't loaded again behind the user's back.
void Exports::recallModel(editor::Tab &tab)
{
    if (m_recalled.contains(tab.id))
        return;
    m_recalled.insert(tab.id);
    if (tab.handle.isEmpty())
        return;
    const Json &record = m_p.services.settings.record();
    if (!record.contains("pptxModels") || !record["pptxModels"].is_object())
        return;
    const Json &models = record["pptxModels"];
    const std::string key = utf8(tab.handle);
    if (!models.contains(key) || !models[key].is_string())
        return;
    const QString path = QString::fromStdString(models[key].get<std::string>());
    const Result<files::FileBytes> bytes = files::FS::read(path);
    // A read error is carried over into the model's result, so the one test below covers both a
    // missing file and one that isn't usable as a model.
    Result<exchange::PptxModel> model = bytes ? exchange::readModel(bytes->bytes, files::displayName(path))
                                              : Result<exchange::PptxModel>(fail(bytes.error()));
    if (!model) {
        // The export goes on without the model, since the map has no entry for the tab. The
        // remembered path stays in the settings.
        m_p.services.status.show(QStringLiteral("O modelo do PowerPoint deixou de estar disponível (") + path
                                 + QStringLiteral("): usa-se o da app"));
        return;
    }
    m_models.insert(tab.id, std::make_shared<exchange::PptxModel>(std::move(model).value()));
}

// Calls chosen only after a model has been read and stored. Cancelling or picking an unusable file
// returns earlier, so the model in use before stays in place.
void Exports::chooseModel(editor::Tab &tab, std::function<void(const QString &info)> chosen)
{
    const files::FS fs(m_dialogs);
    const auto picked = fs.pickFile(files::FileType::Pptx);
    auto refuse = [this](const QString &error) {
        m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível usar este PowerPoint como modelo"),
                                                        error);
        m_p.services.dialogs.alert(QStringLiteral("Não foi possível usar este PowerPoint como modelo: ") + error);
    };
    if (!picked) {
        refuse(picked.error());
        return;
    }
    if (!picked.value())
        return;
    const files::PickedFile &file = *picked.value();
    Result<exchange::PptxModel> model = exchange::readModel(file.bytes, file.name);
    if (!model) {
        refuse(model.error());
        return;
    }
    auto kept = std::make_shared<exchange::PptxModel>(std::move(model).value());
    m_models.insert(tab.id, kept);
    // The link from script to model needs the script's file as its key, so for an unsaved script
    // the choice lasts only as long as the map entry.
    if (!tab.handle.isEmpty())
        m_p.services.settings.change([&](Json &r) {
            // A missing or wrongly typed entry is replaced by an empty object first, because
            // indexing a JSON value such as a number by key throws.
            if (!r.contains("pptxModels") || !r["pptxModels"].is_object())
                r["pptxModels"] = Json::object();
            r["pptxModels"][utf8(tab.handle)] = utf8(file.ref);
        });
    chosen(editor::modelInfo(kept.get()));
}

// Both places have to be cleared: with the map alone, the model would return through recallModel
// in a later session.
void Exports::forgetModel(editor::Tab &tab)
{
    m_models.remove(tab.id);
    if (tab.handle.isEmpty())
        return;
    m_p.services.settings.change([&](Json &r) {
        if (r.contains("pptxModels") && r["pptxModels"].is_object())
            r["pptxModels"].erase(utf8(tab.handle));
    });
}

// Opens the PowerPoint choices for the active script. Nothing is written until Exportar is
// pressed, and the work then passes to writePptx.
void Exports::exportPptx()
{
    if (!m_p.workspace.scriptOpen())
        return;
    m_p.workspace.refresh(true);
    editor::Tab &tab = *m_p.workspace.active();
    // Must come before m_models is read below, or the dialog would announce the built-in model for
    // a script that has its own.
    recallModel(tab);
    // Copies, because the hint function keeps them for as long as the dialog holds it, while the
    // tab may change or close.
    const script::Blocks blocks = tab.blocks;
    const script::FileState file = tab.file;
    const Json &record = m_p.services.settings.record();

    editor::PptxDialogState state;
    state.cover = editor::coverRow(blocks);
    // Null when the tab has no model of its own, which the dialog shows as the app's. The pointer
    // stays valid here because the map still holds the model.
    const exchange::PptxModel *model = m_models.value(tab.id).get();
    state.modelInfo = editor::modelInfo(model);
    state.chosenModel = model != nullptr;
    state.hidden = editor::hiddenCount(blocks);
    // Off unless a true is stored, the reverse of the "tira" setting in openExport.
    state.withHidden = record.contains("pptxHid") && record["pptxHid"].is_boolean() && record["pptxHid"].get<bool>();
    state.hasFocon = file.hasFocon;
    state.numbering = editor::initialNumbering(file);
    state.foconNotes = record.contains("pptxFoconNotes") && record["pptxFoconNotes"].is_boolean()
                       && record["pptxFoconNotes"].get<bool>();
    state.languages = exchange::exportLanguages(blocks);
    state.hint = [blocks, file](bool withHidden, script::NumMode numbering) {
        return editor::pptxHint(file, numbering, editor::slideCount(blocks, file, withHidden, numbering));
    };

    auto *view = new editor::PptxDialogView(state);
    Dialogs &dialogs = m_p.services.dialogs;
    auto layer = std::make_shared<QPointer<DialogLayer>>();
    *layer = dialogs.openCustom(view, [&dialogs, layer] { dialogs.close(*layer); });
    const QString tabId = tab.id;
    // The handlers keep the tab's id and not a reference, which could be left dangling. The answer
    // is null when another tab is active or none is, and each caller then does nothing.
    auto stillThere = [this, tabId]() -> editor::Tab * {
        editor::Tab *active = m_p.workspace.active();
        return active && active->id == tabId ? active : nullptr;
    };
    connect(view, &editor::PptxDialogView::insertHeader, this, [this, &dialogs, layer] {
        dialogs.close(*layer);
        m_p.editing.header();
    });
    connect(view, &editor::PptxDialogView::otherModel, this, [this, view, stillThere] {
        if (editor::Tab *t = stillThere())
            chooseModel(*t, [view](const QString &info) { view->setModel(info, true); });
    });
    connect(view, &editor::PptxDialogView::builtInModel, this, [this, view, stillThere] {
        if (editor::Tab *t = stillThere()) {
            forgetModel(*t);
            view->setModel(editor::modelInfo(nullptr), false);
        }
    });
    (*layer)->addButton(QStringLiteral("Cancelar"), false, [&dialogs, layer] { dialogs.close(*layer); });
    QPushButton *go = (*layer)->addButton(QStringLiteral("Exportar…"), true, [this, &dialogs, layer, view, stillThere] {
        const bool withHidden = view->withHidden();
        const script::NumMode numbering = view->numbering();
        const bool foconNotes = view->foconNotes();
        const QStringList languages = view->languages();
        dialogs.close(*layer);
        editor::Tab *t = stillThere();
        if (!t)
            return;
        m_p.services.settings.change([&](Json &r) {
            r["pptxHid"] = withHidden;
            // The notes choice counts only for sequential numbering of a script with hasFocon, the
            // same condition writePptx applies. In the other cases the earlier saved choice is
            // left as it was.
            if (numbering == script::NumMode::Seq && t->file.hasFocon)
                r["pptxFoconNotes"] = foconNotes;
        });
        writePptx(*t, withHidden, int(numbering), foconNotes, languages);
    });
    go->setObjectName(QStringLiteral("pptxGo"));
    go->setDefault(true);
    // The buttons show on the next turn of the event loop; the focus follows.
    QTimer::singleShot(0, go, [go] { go->setFocus(); });
}

// Builds the file completely in memory before any place is asked for, so a failure in building
// shows its error without opening a save dialog. The numbering arrives as an int and is cast back
// to NumMode, so callers must pass a value of that enum.
void Exports::writePptx(editor::Tab &tab, bool withHidden, int numberingValue, bool foconNotes,
                        const QStringList &languages)
{
    const auto numbering = script::NumMode(numberingValue);
    const QString fileName = editor::pptxFileName(tab.file.name, languages);
    const QStringList cover = exchange::coverLinesOf(tab.blocks);
    exchange::PptxOptions options;
    options.numbering = numbering;
    options.foconNotes = foconNotes && numbering == script::NumMode::Seq && tab.file.hasFocon;
    // Without a cover the title is the file name less its last five characters, the length of
    // ".pptx": "peca.pptx" gives "peca".
    options.title = cover.isEmpty() ? fileName.chopped(5) : cover.first();
    // A plain pointer into m_models; it has to stay valid until buildPptx returns, so the entry
    // must not be removed in between.
    options.model = m_models.value(tab.id).get();
    options.stamp = QDateTime::currentDateTime();
    options.languages = languages;
    options.ownLanguage = script::scriptLanguages(tab.blocks).own;
    // The profile function may be unset, and the profile may be absent or lack "second"; in each
    // case the options keep their own starting look.
    if (const std::optional<Json> profile = m_activeProfile ? m_activeProfile() : std::nullopt;
        profile && profile->is_object() && profile->contains("second")) {
        const presentation::SecondLook second = presentation::secondLookFrom((*profile)["second"]);
        options.furtherLook.italic = second.italic;
        // Italic and colour exclude each other: in italic the colour is left alone. Otherwise
        // name() gives a form such as "#ffcc00", and dropping the sign and raising the case makes
        // it "FFCC00".
        if (!second.italic)
            options.furtherLook.colour = second.colour.name().mid(1).toUpper();
    }
    const Result<exchange::BuiltPptx> built =
        exchange::buildPptx(script::pptxItems(tab.blocks, withHidden, tab.file.hasFocon), cover, options);
    if (!built) {
        failed(built.error());
        return;
    }
    saveExport(tab, fileName, built->bytes, QStringLiteral(" (%1 slides)").arg(built->slides));
}

// The items and title are taken now, so edits made while the dialog is open don't reach the paper.
void Exports::print()
{
    if (!m_p.workspace.scriptOpen())
        return;
    m_p.workspace.refresh(true);
    editor::Tab &tab = *m_p.workspace.active();
    const QList<exchange::NumberedItem> items = editor::printedItems(tab.blocks, script::numberingInUse(tab.file));
    const QString title = exchange::withoutScriptExtension(tab.file.name);
    // Shared because this method returns long before the printing: the timer and then the answer
    // each hold a copy, which keeps the printer alive until the dialog is done.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setCreator(QStringLiteral("Ombrel Vadoduzi"));
    // The dialog comes on a later turn, once the menu that asked has closed.
    QTimer::singleShot(50, this, [this, printer, items, title] {
        m_askPrinter(*printer, [this, printer, items, title](bool accepted) {
            // A refused dialog is a normal ending, so nothing is logged or shown.
            if (!accepted)
                return;
            const Status printed = editor::printNumbered(*printer, items);
            if (!printed) {
                m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível imprimir"),
                                                                printed.error());
                m_p.services.dialogs.alert(QStringLiteral("Não foi possível imprimir: ") + printed.error());
                return;
            }
            m_p.services.status.show(QStringLiteral("Impresso: ") + title);
        });
    });
}

} // namespace ombrel::app
