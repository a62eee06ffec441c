/*
 * Exports a recorded show as a timed subtitle file. open() collects the active script's shows
 * through recordOf() and puts them in a dialog; the handler of its export button then fixes
 * language, timing and format, asks for a path and writes the file. That handler works on copies
 * of the script's reference, name and blocks, so it does not need the tab any more. Its failures
 * go to both the log and an alert.
 */
#include "app/show/SubtitleExport.h"

#include "app/show/StoreRecordShelf.h"
#include "editor/actions/ActionTable.h"
#include "editor/export/SubtitlesDialogView.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/subtitles/TimedSubtitles.h"
#include "exchange/text/TextExports.h"
#include "files/FS.h"
#include "files/Paths.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace ombrel::app {

SubtitleExport::SubtitleExport(Parts parts, QObject *parent) : QObject(parent), m_p(parts), m_dialogs(&parts.fileDialogs) {}

void SubtitleExport::defineActions(editor::ActionTable &actions)
{
    actions.define(QStringLiteral("exportSubtitles"), QStringLiteral("Exportar legendas temporizadas…"), {},
                   [this] { open(); });
}

// Joins the shows in the record file with those waiting in the store. An unreadable file sets
// `error` but does not end the search, so a caller can get an error and shows together.
files::ShowRecord SubtitleExport::recordOf(const QString &scriptRef, const QString &scriptName, SettingsStore *store,
                                           QString *error)
{
    files::ShowRecord record;
    QString key = scriptName;
    if (!scriptRef.isEmpty()) {
        if (const auto path = files::FS::sibling(scriptRef, files::showRecordFileName(QFileInfo(scriptRef).fileName()))) {
            // Waiting records are looked up by the path of the record file, even if that file does
            // not exist yet; the script's name serves only when there is no such path.
            key = *path;
            if (QFileInfo::exists(*path)) {
                const auto bytes = files::FS::read(*path);
                // A failed read is turned into the same result type as a failed parse, so one test
                // below covers both.
                const auto read = bytes ? files::parseShowRecord(QFileInfo(*path).fileName(), bytes->bytes)
                                        : Result<files::ShowRecord>(fail(bytes.error()));
                if (read)
                    record = *read;
                else if (error)
                    *error = read.error();
            }
        }
    }
    const StoreRecordShelf shelf(store);
    if (const auto waiting = shelf.waiting(key))
        if (const auto read = files::parseShowRecord(scriptName, *waiting))
            for (const files::RecordedShow &show : read->shows) {
                files::RecordedShow &mine = files::showStartedAt(record, show.from, show.mode);
                // The fuller copy of a show wins: 55 waiting cues replace 40 from the file, while
                // at 40 each the file's copy stays.
                if (show.cues.size() > mine.cues.size())
                    mine = show;
            }
    // Puts the earliest show first; shows with the same start keep their order.
    std::stable_sort(record.shows.begin(), record.shows.end(),
                     [](const files::RecordedShow &a, const files::RecordedShow &b) { return a.from < b.from; });
    return record;
}

void SubtitleExport::open()
{
    editor::Tab *tab = m_p.workspace.active();
    if (!tab)
        return;
    QString error;
    const files::ShowRecord record = recordOf(tab->handle, tab->file.name, m_p.store, &error);
    Dialogs &dialogs = m_p.services.dialogs;
    // A read error is told only when no show was found at all; otherwise the dialog opens with
    // what there is.
    if (record.shows.isEmpty()) {
        dialogs.alert(error.isEmpty() ? QStringLiteral("Este guião ainda não tem apresentações registadas: cada "
                                                       "apresentação fica registada, com os tempos, ao lado do guião.")
                                      : QStringLiteral("Não foi possível ler o registo das apresentações: ") + error);
        return;
    }
    auto *view = new editor::SubtitlesDialogView(record);
    m_p.workspace.refresh(true);
    // Copied after the refresh, so that the copy has what the refresh may have changed.
    const script::Blocks blocks = tab->blocks;
    view->addLanguageRow(exchange::exportLanguages(blocks));
    // The closures need the layer before openCustom() has returned it, so they share this holder,
    // which is filled by the assignment. The QPointer inside turns null when the layer is
    // destroyed.
    auto layer = std::make_shared<QPointer<DialogLayer>>();
    *layer = dialogs.openCustom(view, [&dialogs, layer] { dialogs.close(*layer); });
    (*layer)->addButton(QStringLiteral("Cancelar"), false, [&dialogs, layer] { dialogs.close(*layer); });
    const QString ref = tab->handle, name = tab->file.name;
    QPushButton *go = (*layer)->addButton(QStringLiteral("Exportar…"), true, [this, &dialogs, layer, view, ref, name, blocks] {
        // All that is wanted from the view is read before the dialog closes, since the view may go
        // with it.
        const QString language = view->language();
        const files::RecordedShow show = exchange::showInLanguage(view->show(), blocks, language);
        const exchange::SubtitleTiming timing = view->timing();
        const exchange::SubtitleFormat format = view->format();
        dialogs.close(*layer);
        const QString suffix = format == exchange::SubtitleFormat::SubRip ? QStringLiteral(".srt") : QStringLiteral(".vtt");
        // Only the last suffix of the script's name is dropped, so "Ato.v2.txt" gives "Ato.v2" as
        // the base. The start of the show follows in local time: one begun at 20:30 and exported
        // as SubRip ends in "_20h30.srt".
        const QString base = exchange::languageBaseName(QFileInfo(name).completeBaseName(), language) + QLatin1Char('_')
                             + QDateTime::fromMSecsSinceEpoch(show.from).toString(QStringLiteral("yyyy-MM-dd_HH'h'mm"))
                             + suffix;
        // A script without a folder gets the bare file name as its proposal.
        const QString proposal = !ref.isEmpty() && files::hasFolder(ref) ? files::joinPath(files::folderOf(ref), {base}) : base;
        const files::FS fs(m_dialogs);
        const auto path = fs.pickSave(proposal);
        const auto failed = [this](const QString &why) {
            m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível exportar"), why);
            m_p.services.dialogs.alert(QStringLiteral("Não foi possível exportar: ") + why);
        };
        // An error here is a failure to report; a result that holds no path, tested next, ends the
        // export without a message.
        if (!path) {
            failed(path.error());
            return;
        }
        if (!path.value())
            return;
        const auto cues = exchange::timedCues(show, timing);
        if (const Status written = files::FS::writeBytes(*path.value(), exchange::subtitleBytes(cues, format)); !written) {
            failed(written.error());
            return;
        }
        const QString done = QStringLiteral("Exportado: %1 (%2 legendas)").arg(files::displayName(*path.value())).arg(cues.size());
        m_p.services.status.show(done);
        m_p.services.log.logger(LogChannel::File).info(done);
    });
    go->setObjectName(QStringLiteral("subGo"));
    go->setDefault(true);
    // The button follows the timing only when the view reports a change.
    connect(view, &editor::SubtitlesDialogView::changed, go, [go, view] { go->setEnabled(view->timingValid()); });
    // Runs when control is back in the event loop, after the dialog has been set up, and is
    // dropped if the button is gone by then.
    QTimer::singleShot(0, go, [go] { go->setFocus(); });
}

} // namespace ombrel::app
