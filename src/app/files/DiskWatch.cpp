/*
 * Polls the files behind the open tabs and compares their time on disk with the time each tab
 * remembers. A newer file is read and handed to the session's reload when the tab is clean; a
 * dirty tab leads to a question whose answer ends in reload or keepEditorText. Tabs are followed
 * by id throughout, and m_waiting holds those with an open question.
 */
#include "app/files/DiskWatch.h"

#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/FS.h"
#include "files/Paths.h"
#include "app/files/FileSession.h"

namespace ombrel::files {

DiskWatch::DiskWatch(FileSession &session, Services services, QObject *parent)
    : QObject(parent), m_session(session), m_s(std::move(services))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DiskWatch::check);
}

void DiskWatch::setWindowShown(bool shown)
{
    if (!shown) {
        m_timer.stop();
        return;
    }
    m_timer.start();
    // The timer first fires after a full interval, so without this call a change made while the
    // window was hidden would go unnoticed for another 4 s.
    check();
}

void DiskWatch::check()
{
    // m_running stops a second run from starting inside the first, as could happen if a callback
    // lets the timer fire.
    if (m_running || m_paused)
        return;
    m_running = true;
    editor::Workspace &ws = m_session.workspace();
    // By id: answering a question may close or add tabs.
    QStringList ids;
    for (int i = 0; i < ws.count(); ++i)
        ids << ws.tab(i).id;
    for (const QString &id : ids) {
        int index = -1;
        for (int i = 0; i < ws.count(); ++i)
            if (ws.tab(i).id == id)
                index = i;
        if (index < 0)
            continue;
        editor::Tab &tab = ws.tab(index);
        // Skips tabs with no file or no known time to compare with, and those whose question is
        // still open.
        if (tab.welcome || tab.handle.isEmpty() || tab.mtime <= 0 || m_waiting.contains(id))
            continue;
        const auto mtime = FS::mtime(tab.handle);
        // Only a later time counts: for a tab at 1000, a file at 1000 is skipped and one at 1001
        // is read.
        if (!mtime.ok() || mtime.value() <= tab.mtime)
            continue; // unreachable now: tried again on the next run
        const auto bytes = FS::read(tab.handle);
        if (!bytes.ok())
            continue;
        const PickedFile file{tab.handle, displayName(tab.handle), bytes.value().bytes, bytes.value().mtime};
        if (!tab.isDirty()) {
            const QString name = tab.file.name;
            if (m_session.reload(index, file))
                m_s.status(name + QStringLiteral(" foi atualizado a partir do disco"));
            continue;
        }
        // Set before asking, so the runs that follow while the question is open do not ask again.
        m_waiting.insert(id);
        m_s.confirmDanger(QLatin1Char('"') + tab.file.name
                              + QStringLiteral("\" foi alterado fora do editor, mas também tem alterações por "
                                               "guardar aqui.\n\nCarregar a versão do disco perde as alterações "
                                               "feitas aqui."),
                          QStringLiteral("Carregar do disco"), QStringLiteral("Manter a do editor"),
                          [this, id, file](bool load) {
            m_waiting.remove(id);
            editor::Workspace &ws = m_session.workspace();
            // The answer may come long after this run, so the tab is looked up afresh; if it was
            // closed meanwhile, nothing happens.
            for (int i = 0; i < ws.count(); ++i) {
                if (ws.tab(i).id != id)
                    continue;
                if (load) {
                    // What is on disk now, which may be newer than when asked.
                    const auto again = FS::read(file.ref);
                    // If the file cannot be read a second time, the bytes read before the question
                    // are used.
                    m_session.reload(i, again.ok() ? PickedFile{file.ref, file.name, again.value().bytes,
                                                                again.value().mtime}
                                                   : file);
                } else {
                    m_session.keepEditorText(id, file);
                }
                break;
            }
        });
    }
    m_running = false;
}

} // namespace ombrel::files
