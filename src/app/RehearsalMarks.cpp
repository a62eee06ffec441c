/*
 * Writes rehearsal marks for one script into the shelf's record, under a session identified by its
 * start time. The first mark put on also has the presented text kept as a version: a pool thread
 * stores it, then posts the result to the main thread, which notes it in the session. close() ends
 * the session and returns the message to show, empty when there is nothing to tell. No FileMarks
 * pointer is kept between calls; each step looks the marks up again.
 */
#include "app/RehearsalMarks.h"

#include "app/marks/MarksShelf.h"
#include "files/FS.h"
#include "files/Versions.h"
#include "services/KeyNotation.h"
#include "services/log/EventLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <nlohmann/json.hpp>

namespace ombrel::app {

RehearsalMarks::RehearsalMarks(EventLog &log, MarksShelf &shelf, Script script, qint64 started,
                               std::optional<QString> mode, QObject *parent)
    : QObject(parent), m_log(log), m_shelf(shelf), m_script(std::move(script)), m_started(started), m_mode(std::move(mode))
{
}

void RehearsalMarks::put(const files::MarkPut &mark)
{
    FileMarks &marks = m_shelf.of(m_script.ref, m_script.name, m_script.tabId);
    if (!marks.record)
        marks.record = files::emptyMarks(m_script.name);
    files::putMark(*marks.record, m_started, m_mode, mark);
    m_shelf.commit(marks);
    // Taking a mark off does not count, and m_opened holds this to one version per object, however
    // many marks follow.
    if (!m_opened && mark.on) {
        m_opened = true;
        recordVersion();
    }
}

namespace {

// The newest version when it holds `text`, else a new one labelled
// "apresentado". The file name, or the reason it failed.
Result<QString> presentedVersion(const QString &ref, const QString &name, const QString &text)
{
    const QList<files::VersionEntry> versions = files::listVersions(ref, name);
    if (!versions.isEmpty()) {
        // A newest version that cannot be read counts as different, so the text is stored anew.
        const auto newest = files::FS::readText(versions.first().ref);
        if (newest && files::sameVersionText(newest.value(), text))
            return versions.first().name;
    }
    const auto stored = files::snapshot(ref, name, text, QStringLiteral("apresentado"));
    if (!stored)
        return fail(stored.error());
    if (!stored.value())
        return fail(QStringLiteral("não se gravou"));
    return *stored.value();
}

} // namespace

void RehearsalMarks::recordVersion()
{
    if (m_script.ref.isEmpty() || !m_script.text)
        return;
    QPointer<MarksShelf> shelf(&m_shelf);
    EventLog *log = &m_log;
    // Copied before the job starts: text() runs on the calling thread, and the job uses no member,
    // as it may outlive this object.
    const QString ref = m_script.ref, name = m_script.name, tabId = m_script.tabId, text = m_script.text();
    const qint64 from = m_started;
    QThreadPool::globalInstance()->start([=] {
        const Result<QString> version = presentedVersion(ref, name, text);
        // Back on the main thread, where the marks live.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [=] {
            if (!shelf)
                return;
            if (!version) {
                log->logger(LogChannel::Pres).warn(QStringLiteral("Versão apresentada não guardada: ") + version.error());
                return;
            }
            // The marks may have gone while the version was being written, so they are looked up
            // by key; the start time picks the session.
            if (FileMarks *marks = shelf->find(MarksShelf::keyOf(ref, tabId)); marks && marks->record) {
                files::setSessionVersion(*marks->record, from, version.value());
                shelf->commit(*marks);
            }
        });
    });
}

QString RehearsalMarks::close(qint64 now, bool openInTab)
{
    FileMarks *marks = m_shelf.find(MarksShelf::keyOf(m_script.ref, m_script.tabId));
    if (!marks || !marks->record)
        return {};
    const int count = files::closeSession(*marks->record, m_started, now);
    // Committed before the count is tested, so a session closed without marks is stored too and
    // only its message is dropped.
    const bool written = m_shelf.commit(*marks);
    if (count == 0)
        return {};
    QString message = QStringLiteral("%1 %2 ").arg(count).arg(count == 1 ? QStringLiteral("marca do ensaio")
                                                                          : QStringLiteral("marcas do ensaio"))
                      + (written ? QStringLiteral("em ") + marks->marksName()
                                 : QStringLiteral("guardadas só na app (ver o Registo)"));
    if (openInTab)
        message += QStringLiteral(" · ") + shownAccelerator(QStringLiteral("CmdOrCtrl+Alt+Shift+M"))
                   + QStringLiteral(" para as rever");
    return message;
}

} // namespace ombrel::app
