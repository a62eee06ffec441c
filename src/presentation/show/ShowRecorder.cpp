/*
 * Records what the audience sees as timed cues. receive() drops states that change nothing visible
 * and passes the rest to add(), which appends the cue and hands the whole record to the writer, if
 * there is one. The writer answers through written() or refused(), which switch m_waiting; while
 * it is set, a new cue also goes to the shelf. finish() closes the show, after which states are
 * ignored.
 */
#include "presentation/show/ShowRecorder.h"

#include "files/FS.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace ombrel::presentation {

ShowRecorder::ShowRecorder(const QString &scriptPath, const QString &scriptName, RecordShelf *shelf, app::Logger log,
                           QObject *parent)
    : QObject(parent), m_scriptName(scriptName), m_shelf(shelf), m_log(log)
{
    m_record.file = scriptName;
    std::optional<QString> path;
    if (!scriptPath.isEmpty())
        path = files::FS::sibling(scriptPath, files::showRecordFileName(QFileInfo(scriptPath).fileName()));
    bool broken = false;
    if (path && QFileInfo::exists(*path)) {
        const auto bytes = files::FS::read(*path);
        const auto read = bytes ? files::parseShowRecord(QFileInfo(*path).fileName(), bytes->bytes)
                                : Result<files::ShowRecord>(fail(bytes.error()));
        if (read) {
            m_record = *read;
        } else {
            // Someone else's file, or one damaged: never written over.
            broken = true;
            m_log.warn(QStringLiteral("Registo da apresentação guardado só na app: ") + read.error());
        }
    }
    if (path && !broken) {
        m_writer = std::make_unique<files::ShowRecordWriter>(*path);
        connect(m_writer.get(), &files::ShowRecordWriter::written, this, &ShowRecorder::written);
        connect(m_writer.get(), &files::ShowRecordWriter::failed, this, &ShowRecorder::refused);
    }
    // Shows that could not reach the file last time come back into it.
    if (m_shelf) {
        // shelfKey() depends on m_writer, so the writer must be settled before this lookup.
        if (const auto waiting = m_shelf->waiting(shelfKey())) {
            if (const auto read = files::parseShowRecord(m_scriptName, *waiting)) {
                for (const files::RecordedShow &s : read->shows) {
                    files::RecordedShow &mine = files::showStartedAt(m_record, s.from, s.mode);
                    // The copy with more cues wins: with 40 in the file and 42 on the shelf, the
                    // shelf's is taken. On a tie the file's stays.
                    if (s.cues.size() > mine.cues.size())
                        mine = s;
                }
                std::stable_sort(m_record.shows.begin(), m_record.shows.end(),
                                 [](const auto &a, const auto &b) { return a.from < b.from; });
                m_waiting = true;
            }
        }
    }
}

ShowRecorder::~ShowRecorder() = default;

QString ShowRecorder::name() const
{
    return QStringLiteral("registo da apresentação");
}

QString ShowRecorder::path() const
{
    return m_writer ? m_writer->path() : QString();
}

QString ShowRecorder::shelfKey() const
{
    return m_writer ? m_writer->path() : m_scriptName;
}

files::RecordedShow &ShowRecorder::show()
{
    // Made at the first cue: a presentation left before anything was shown
    // leaves no record.
    return files::showStartedAt(m_record, m_from, m_mode);
}

void ShowRecorder::receive(const ShowState &state)
{
    // The configuration's sample surtitle is no performance.
    if (state.config || m_finished)
        return;
    // Start and mode are fixed by the first state that gets here, because show() finds this show
    // by them; a later change of mode must not split the record.
    if (m_from < 0)
        m_from = state.startedAtMs;
    if (m_mode.isEmpty())
        m_mode = state.mode == ConsoleMode::Ppt ? QStringLiteral("ppt") : QStringLiteral("focon");
    const Seen now{state.black, state.onAir.allIndex, state.onAir.index, state.projected};
    const bool before = state.onAir.index < 0 && !state.black;
    // A repeated blackout, or the same step with the same text, adds no cue. Changes of step
    // behind a blackout therefore go unrecorded, as do states with nothing on air yet.
    if (before || (m_seen && m_seen->black == now.black && (now.black || (m_seen->allIndex == now.allIndex
                                                                          && m_seen->projected == now.projected))))
        return;
    if (!m_seen && now.black)
        return;   // the show starts in blackout: nothing to say yet
    m_seen = now;

    files::RecordedCue cue;
    cue.at = state.sinceStartNs / 1'000'000;
    if (now.black) {
        cue.kind = files::RecordedCue::Kind::Black;
    } else {
        cue.step = state.onAir.allIndex;
        cue.num = state.onAir.number;
        cue.focon = state.onAir.focon;
        if (state.onAir.num > 0)
            cue.seq = state.onAir.num;
        cue.lines = state.onAir.tira ? QStringList() : state.onAir.lines;
        // A jump is a move to anything but the next step or the same one: after index 4, going to
        // 5 is none, 4 again after a blackout is none, 2 or 6 is one. The first text shown is
        // never a jump.
        cue.jump = m_lastShownIndex >= 0 && state.onAir.index != m_lastShownIndex + 1
                   && state.onAir.index != m_lastShownIndex;
        m_lastShownIndex = state.onAir.index;
    }
    add(std::move(cue), state.startedAtMs + state.sinceStartNs / 1'000'000);
}

void ShowRecorder::finish(qint64 sinceStartNs)
{
    // Without a recorded cue there is no end to add either, since show() would create an entry
    // just for it.
    if (!m_seen || m_finished)
        return;
    files::RecordedCue end;
    end.kind = files::RecordedCue::Kind::End;
    end.at = std::max(sinceStartNs / 1'000'000, show().length());
    add(end, m_from + end.at);
    m_finished = true;
    if (m_writer)
        m_writer->flush();
    QCoreApplication::sendPostedEvents(m_writer.get(), QEvent::MetaCall);
}

void ShowRecorder::add(files::RecordedCue cue, qint64 wallMs)
{
    files::RecordedShow &s = show();
    // Times never run backwards: with the show's length at 5000 ms, a cue at 4990 is stored at
    // 5000.
    cue.at = std::max(cue.at, s.length());
    s.cues.append(std::move(cue));
    s.to = std::max(s.to, wallMs);
    // The number of cues in this show doubles as the number of the write, so written() can tell
    // how many cues that write holds.
    const auto seq = quint64(s.cues.size());
    if (m_writer && !m_waiting) {
        m_writer->put(m_record, seq);
        return;
    }
    // No file, or the file refused the record already: the store keeps it, and
    // the file is tried again so that it takes over once it can.
    if (m_shelf)
        m_shelf->keep(shelfKey(), files::showRecordBytes(m_record));
    m_kept = int(seq);
    Q_EMIT kept(m_kept);
    if (m_writer)
        m_writer->put(m_record, seq);
}

void ShowRecorder::written(quint64 seq)
{
    if (m_waiting) {
        m_waiting = false;
        if (m_shelf)
            m_shelf->drop(shelfKey());
        if (m_told)
            m_log.info(QStringLiteral("Registo da apresentação gravado em ") + m_writer->path());
    }
    // A late answer for an older write changes nothing: 7 after 9 leaves 9.
    if (int(seq) > m_kept) {
        m_kept = int(seq);
        Q_EMIT kept(m_kept);
    }
}

void ShowRecorder::refused(quint64 seq, const QString &reason)
{
    if (!m_told) {
        m_told = true;
        m_log.warn(QStringLiteral("Registo da apresentação guardado só na app: ") + reason);
    }
    if (!m_waiting) {
        m_waiting = true;
        if (m_shelf)
            m_shelf->keep(shelfKey(), files::showRecordBytes(m_record));
        if (int(seq) > m_kept) {
            // The record just put on the shelf also holds cues added after the refused write: if
            // write 7 is refused when the show has 9 cues, 9 are kept.
            m_kept = int(show().cues.size());
            Q_EMIT kept(m_kept);
        }
    }
}

} // namespace ombrel::presentation
