/*
 * Takes a running presentation down and leaves the editor where the show stopped. It first gathers
 * what it needs from the live model, recorder and marks into a one-line summary for the log, then
 * dismantles console, outputs, network and show, and at last restores the window and the editor's
 * position. The order matters: the model is reached through the console, and the outputs are
 * registered with the show by raw pointer. The ended() signal goes out when no presentation state
 * is left.
 */
#include "app/Presenting.h"
#include "app/PresentingSource.h"

#include "app/ConfigMode.h"
#include "app/RehearsalMarks.h"
#include "app/ShowNetwork.h"
#include "editor/actions/ActionTable.h"
#include "editor/workspace/Workspace.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowRecorder.h"
#include "presentation/show/ShowReport.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/power/ScreenInhibitor.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QApplication>
#include <QFileInfo>

namespace ombrel::app {

using namespace presentation;

namespace {

QString plural(int n, const char *one, const char *many)
{
    // Just 1 takes the singular: 0 gives "0 blackouts", 1 gives "1 blackout".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

QString duration(qint64 ms)
{
    // Adding half a minute before the division rounds to the nearest minute: 29 999 ms gives "0
    // min", 30 000 ms gives "1 min". Rounding comes before the choice of format, so 3 570 000 ms
    // becomes 60 minutes and reads "1 h 00"; 65 minutes reads "1 h 05".
    const qint64 minutes = (ms + 30'000) / 60'000;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void Presenting::end()
{
    if (!m_console)
        return;
    Q_EMIT ending();
    // A listener of ending() may itself have ended the presentation, so the console is checked
    // again.
    if (!m_console)
        return;
    Services &s = m_parts.services;
    // Both filters installed by open() go first, so no key or resize reaches the console while it
    // is taken apart.
    qApp->removeEventFilter(this);
    m_parts.window.removeEventFilter(this);
    const ConsoleModel &m = m_console->model();
    const QDateTime now = QDateTime::currentDateTime();
    QString summary = QStringLiteral("Apresentação de %1: %2–%3 (%4) · %5 · %6")
                          .arg(m_console->setup().title, m_started.toString(QStringLiteral("HH:mm")),
                               now.toString(QStringLiteral("HH:mm")), duration(m_started.msecsTo(now)),
                               plural(m.shown(), "legenda mostrada", "legendas mostradas"),
                               plural(m.blacks(), "blackout", "blackouts"));
    if (m.shown() > 0)
        summary += QStringLiteral(" · a última foi a nº ") + m.lastNum();
    if (m.markCount() > 0)
        summary += QStringLiteral(" · ") + plural(m.markCount(), "marca do ensaio", "marcas do ensaio");
    if (m_recorder) {
        // The recorder is closed with the show's own clock, so this must happen while m_show still
        // exists. It is then taken off the show before it is destroyed, because the show was given
        // a plain pointer to it.
        m_recorder->finish(m_show->current(ShowChange::Again).sinceStartNs);
        m_show->removeOutput(m_recorder.get());
        if (!m_recorder->record().shows.isEmpty()) {
            const ShowReport report = reportOf(m_recorder->record().shows.last());
            if (report.jumpsBack > 0)
                summary += QStringLiteral(" · ") + plural(report.jumpsBack, "salto para trás", "saltos para trás");
            if (report.longest)
                summary += QStringLiteral(" · mais longa: nº %1 (%2)").arg(report.longest->num, lengthText(report.longest->ms));
            if (report.shortest && report.shortest->cue != report.longest->cue)
                summary += QStringLiteral(" · mais curta: nº %1 (%2)").arg(report.shortest->num, lengthText(report.shortest->ms));
            summary += m_recorder->path().isEmpty() ? QStringLiteral(" · registo guardado só na app")
                                                    : QStringLiteral(" · registo em ") + QFileInfo(m_recorder->path()).fileName();
        }
        m_recorder.reset();
    }
    s.log.logger(LogChannel::Pres).summary(summary);
    // True when the presented script can be found in a tab. A script presented from the editor
    // counts at once; a file presented by itself counts if its reference is not empty and equals
    // the handle of some tab. The marks are told this as they close.
    bool openInTab = m_source && !m_source->fileOnly;
    for (int i = 0; m_parts.workspace && m_source && !openInTab && !m_source->ref.isEmpty()
                    && i < m_parts.workspace->count();
         ++i)
        openInTab = m_parts.workspace->tab(i).handle == m_source->ref;
    const QString marksMessage = m_marks ? m_marks->close(now.toMSecsSinceEpoch(), openInTab) : QString();
    m_marks.reset();

    // Where to go back to in the editor: the block of the last step at or
    // before the one on air (or the cue) that has a block.
    const int exitStep = m.live() >= 0 ? m.steps()[m.live()] : m.cue() < m.count() ? m.steps()[m.cue()] : -1;
    // Steps without a block hold -1. If the exit step is 5 with block -1 and step 4 has block 7,
    // the search backwards stops at 7. With no exit step it looks at step 0 alone.
    int block = -1;
    for (int i = std::max(0, exitStep); i >= 0 && i < m.all().size(); --i)
        if (m.all()[i].block >= 0) {
            block = m.all()[i].block;
            break;
        }
    // If nothing at or before the exit step has a block, the first later step that has one is
    // used; block stays -1 when there is none.
    for (int i = 0; block < 0 && i < m.all().size(); ++i)
        block = m.all()[i].block;

    // The member is cleared before the teardown, so calls that come back here find no console and
    // return early. The model reference taken above is not used past this point.
    ConsoleView *console = m_console;
    m_console = nullptr;
    // Possibly ended from inside the mode's own closing.
    if (m_config) {
        disconnect(&m_parts.profiles, nullptr, m_config.get(), nullptr);
        m_config.release()->deleteLater();
    }
    // Deletion is deferred because this may run inside a call from the console itself. Until then
    // it must neither call back here nor follow the profiles, so both directions are disconnected
    // by hand.
    console->disconnect(this);
    disconnect(&m_parts.profiles, nullptr, console, nullptr);
    console->hide();
    console->deleteLater();
    for (const auto &output : m_outputs) {
        // Each output leaves the show before it closes, so the show cannot draw to a closed
        // surface; m_outputs owns them until clear().
        m_show->removeOutput(output.get());
        output->close();
    }
    m_outputs.clear();
    if (m_network)
        m_network->close();
    m_show.reset();
    m_awake.reset();
    // The route set by open() drops text once m_console is null, so it is removed before the
    // marks' message is shown.
    s.status.routeTo({});
    if (!marksMessage.isEmpty())
        s.status.show(marksMessage);
    m_parts.profiles.endPresentation();
    m_parts.actions.setPresenting(false);
    m_parts.actions.setChecked(QStringLiteral("projArea"), false);
    // Runs after m_console and m_config are null, which unchecks all four presentation marks.
    syncChecks();

    // A file presented by itself has no place in the editor to return to, so just the window title
    // saved by open() is put back. Otherwise the editor goes to the block found above, if the
    // index still lies within the presented blocks.
    if (m_source && m_source->fileOnly) {
        m_parts.window.setWindowTitle(m_savedTitle);
    } else if (m_source && m_parts.workspace && block >= 0 && block < m_source->blocks.size()) {
        m_parts.workspace->goToBlock(m_source->blocks[block]);
    }
    m_source.reset();
    if (m_parts.workspace)
        m_parts.workspace->focusEditor();
    Q_EMIT ended();
}

} // namespace ombrel::app
