/*
 * Keeps the text of unsaved tabs as drafts on disk and brings back what earlier runs left there.
 * The draft list is rebuilt whole from the tabs dirty at that moment, so the workspace is the
 * source and the stored list is not edited entry by entry. Leftovers are first claimed from the
 * draft store, then either turned into dirty tabs or discarded; both ways end by dropping the
 * claimed copies, and restoring does so only once the new list is kept.
 */
#include "app/files/FileSession.h"

#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "services/SettingsStore.h"

#include <QDateTime>
#include <utility>

namespace ombrel::files {

namespace {

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

void FileSession::writeDrafts()
{
    // This write covers every dirty tab, so a delayed one still waiting on the timer has nothing
    // left to add.
    m_draftTimer.stop();
    QList<Draft> drafts;
    auto &ws = m_s.workspace;
    for (int i = 0; i < ws.count(); ++i) {
        editor::Tab &tab = ws.tab(i);
        if (tab.welcome || !tab.isDirty())
            continue;
        // A tab with a file stores its handle as the path, one without stores the suggested path.
        // The automatic name counts only while there is no handle.
        drafts << Draft{tab.id, tab.file.name, tab.file.autoName && tab.handle.isEmpty(), storedText(tab),
                        tab.file.eol, tab.file.bom, 0, tab.handle.isEmpty() ? tab.suggest : tab.handle};
    }
    // Read before the write, which may change it: only a change of place is reported. Going from
    // File to File stays quiet, while a move to Nowhere tells the user.
    const DraftStore::Kept before = m_drafts->lastKept();
    const DraftStore::Kept kept = m_drafts->write(drafts, nowMs());
    if (kept == before)
        return;
    if (kept == DraftStore::Kept::File)
        m_s.logInfo(QStringLiteral("Rascunhos guardados à parte em ") + m_drafts->fallbackPath(m_drafts->run())
                    + QStringLiteral(": a base de dados das definições não aceita gravações"));
    else if (kept == DraftStore::Kept::Nowhere)
        tellDraftsNotKept();
}

void FileSession::tellDraftsNotKept()
{
    m_s.logFail(QStringLiteral("Rascunhos não guardados"), m_drafts->lastReason());
    // `exchange` sets the flag and returns its old value: the first call gets false and goes on to
    // the alert, later ones stop after the log entry.
    if (std::exchange(m_toldDraftsNotKept, true))
        return;
    m_s.alert(QStringLiteral("Não é possível guardar rascunhos em ") + quoted(m_s.store.folder()) + QStringLiteral(": ")
              + m_drafts->lastReason()
              + QStringLiteral("\n\nEnquanto isto durar, o trabalho por guardar perde-se se a app fechar sem querer. "
                               "Use \"Guardar\" para o gravar."));
}

void FileSession::removeDraft(const QString &)
{
    // Called once the tab is clean or gone: the list of the tabs dirty now is
    // this one's list without it, and nothing read back is built upon.
    writeDrafts();
}

QList<Draft> FileSession::storedDrafts() const
{
    return m_drafts->own();
}

DraftStore::LeftOver FileSession::startDrafts()
{
    if (const auto &damage = m_s.store.damage()) {
        const QString aside = damage->aside.isEmpty()
            ? QString()
            : QString(QStringLiteral(" (a antiga ficou em ") + quoted(damage->aside) + QLatin1Char(')'));
        const QString what = damage->complete
            ? QString(QStringLiteral("Tudo o que lá estava foi copiado para uma base nova") + aside + QLatin1Char('.'))
            : QString(QStringLiteral("Foi substituída por uma nova") + aside
                      + QStringLiteral(", mas parte do que lá estava não se pôde ler: rascunhos, ficheiros recentes "
                                       "ou definições podem ter-se perdido."));
        m_s.logFail(QStringLiteral("Definições danificadas"), what);
        // A complete copy lost nothing, so the status line is enough; a partial one may have cost
        // drafts or settings and needs an alert.
        if (damage->complete)
            m_s.status(QStringLiteral("A base de dados das definições estava danificada. ") + what);
        else
            m_s.alert(QStringLiteral("A base de dados das definições estava danificada. ") + what);
    }
    return m_drafts->claimLeftOver();
}

void FileSession::checkDraftsKept()
{
    if (m_drafts->probe() == DraftStore::Kept::Nowhere)
        tellDraftsNotKept();
}

DraftStore::LeftOver FileSession::moreLeftOverDrafts()
{
    return m_drafts->claimLeftOver();
}

void FileSession::restoreDrafts(const QList<Draft> &drafts)
{
    QStringList names;
    for (const Draft &d : drafts) {
        editor::NewDocOptions options;
        options.name = d.name;
        options.text = d.text;
        options.eol = d.eol;
        options.bom = d.bom;
        options.autoName = d.autoName;
        options.dirty = true;
        editor::Tab &tab = m_s.workspace.newDoc(options);
        // Set before writeDrafts below, which stores the id with the text, so the draft goes on
        // under the same id. An empty id leaves the tab the one it got from newDoc.
        if (!d.id.isEmpty())
            tab.id = d.id;
        // Only a suggestion, not the handle: save() offers this path in its dialog instead of
        // writing straight to it.
        tab.suggest = d.path;
        names << d.name;
    }
    // Kept as this run's before the old copies go, so a crash now loses nothing.
    writeDrafts();
    // When the write reached no place at all, the old copies are the only ones on disk and must
    // stay.
    if (m_drafts->lastKept() != DraftStore::Kept::Nowhere)
        m_drafts->dropClaimed();
    m_s.status(QStringLiteral("Rascunhos recuperados. Use \"Guardar como…\" para os gravar."));
    m_s.logInfo(QStringLiteral("Rascunhos recuperados: ") + names.join(QStringLiteral(", ")));
    Q_EMIT tabsChanged();
}

void FileSession::discardDrafts(const QList<Draft> &drafts)
{
    QStringList names;
    for (const Draft &d : drafts)
        names << d.name;
    // Drops what was claimed, whatever the list holds; `drafts` only supplies the names for the
    // log.
    m_drafts->dropClaimed();
    m_s.logInfo(QStringLiteral("Rascunhos descartados: ") + names.join(QStringLiteral(", ")));
}

} // namespace ombrel::files
