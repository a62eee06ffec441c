/*
 * Holds one record of marks per script and moves it between memory, the marks file beside the
 * script and the settings store. load() rebuilds a record from the file and merges in what the
 * previous key or the store still held; write() sends it to the file, or to the store when that
 * fails. The flags steer this: fromDisk lets write() replace the file without reading it first,
 * broken forbids writing, and pending makes saved() try again.
 */
#include "app/marks/MarksShelf.h"

#include "files/FS.h"
#include "files/MarksFile.h"
#include "services/SettingsStore.h"
#include "services/log/EventLog.h"

#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace ombrel::app {

QString FileMarks::marksName() const
{
    return files::marksFileName(name);
}

MarksShelf::MarksShelf(EventLog &log, SettingsStore *store, std::function<void(const QString &)> status, QObject *parent)
    : QObject(parent), m_log(log), m_store(store), m_status(std::move(status))
{
}

MarksShelf::~MarksShelf() = default;

QString MarksShelf::keyOf(const QString &ref, const QString &tabId)
{
    // A script without a file is keyed by its tab: an empty ref with tab id 7 gives "tab:7". The
    // prefix is what forget() looks for.
    return ref.isEmpty() ? QStringLiteral("tab:") + tabId : ref;
}

FileMarks *MarksShelf::find(const QString &key)
{
    const auto it = m_files.find(key);
    return it == m_files.end() ? nullptr : it->second.get();
}

FileMarks &MarksShelf::of(const QString &ref, const QString &name, const QString &tabId)
{
    if (FileMarks *known = find(keyOf(ref, tabId)))
        return *known;
    return load(ref, name, tabId);
}

std::optional<Json> MarksShelf::waitingFor(const QString &storeKey) const
{
    if (!m_store)
        return std::nullopt;
    const Json pending = m_store->get(pendingKey, Json::object());
    const std::string key = storeKey.toStdString();
    if (!pending.is_object() || !pending.contains(key) || !pending[key].is_object())
        return std::nullopt;
    return pending[key];
}

void MarksShelf::keepWaiting(const FileMarks &marks, bool keep)
{
    if (!m_store)
        return;
    Json pending = m_store->get(pendingKey, Json::object());
    if (!pending.is_object())
        pending = Json::object();
    const std::string key = marks.storeKey().toStdString();
    // Asked to keep but without a record, this still goes on to erase the old entry. With nothing
    // to erase either, the store is left untouched.
    if (keep && marks.record)
        pending[key] = *marks.record;
    else if (pending.contains(key))
        pending.erase(key);
    else
        return;
    if (pending.empty())
        m_store->remove(pendingKey);
    else
        m_store->set(pendingKey, pending);
}

FileMarks &MarksShelf::load(const QString &ref, const QString &name, const QString &tabId, const QString &previousKey)
{
    const QString key = keyOf(ref, tabId);
    auto &slot = m_files[key];
    // An existing object is reused, so references handed out earlier by of() or find() stay valid
    // across a reload.
    if (!slot)
        slot = std::make_unique<FileMarks>();
    FileMarks &marks = *slot;
    marks.key = key;
    marks.ref = ref;
    marks.name = name;
    marks.broken = false;
    marks.record.reset();

    marks.fromDisk = false;
    if (!ref.isEmpty()) {
        const QString path = files::FS::sibling(ref, marks.marksName()).value_or(QString());
        if (!path.isEmpty() && QFileInfo::exists(path))
            readFile(marks, path);
    }

    // What was kept so far moves along: marks of the tab before its first
    // save, and marks that never reached the file.
    bool merged = false;
    // A first save turns "tab:7" into the file's path: the record under the old key is merged into
    // the new one and the old entry goes. An equal key is skipped, since erasing it would remove
    // the very object being loaded.
    if (!previousKey.isEmpty() && previousKey != key) {
        if (auto old = m_files.find(previousKey); old != m_files.end()) {
            if (old->second->record) {
                if (!marks.record)
                    marks.record = files::emptyMarks(name);
                files::mergeMarks(*marks.record, *old->second->record);
                merged = true;
            }
            // The store entry goes before the object, because the object supplies the storeKey()
            // it is filed under.
            keepWaiting(*old->second, false);
            m_files.erase(old);
        }
    }
    if (const auto waiting = waitingFor(marks.storeKey())) {
        if (!marks.record)
            marks.record = files::emptyMarks(name);
        files::mergeMarks(*marks.record, *waiting);
        merged = true;
    }
    if (merged)
        write(marks);
    Q_EMIT changed(key);
    return marks;
}

bool MarksShelf::readFile(FileMarks &marks, const QString &path)
{
    const auto bytes = files::FS::read(path);
    const auto record = bytes ? files::parseMarks(marks.marksName(), bytes.value().bytes)
                              : Result<Json>(fail(QLatin1Char('"') + marks.marksName()
                                                  + QStringLiteral("\" não se consegue ler (") + bytes.error()
                                                  + QLatin1Char(')')));
    if (record) {
        marks.record = record.value();
        marks.fromDisk = true;
        return true;
    }
    // The record is left as it was, so write() can still put it in the store. The flag stays set
    // until load() resets it.
    marks.broken = true;
    m_log.logger(LogChannel::File).error(QStringLiteral("Não foi possível ler as marcas do ensaio"), record.error());
    if (m_status)
        m_status(QStringLiteral("Marcas do ensaio: ") + record.error());
    return false;
}

void MarksShelf::saved(const QString &ref, const QString &name, const QString &tabId)
{
    // This looks under the file's own key. Marks made while the tab had no file sit under "tab:"
    // and move only through load() with a previousKey.
    FileMarks *marks = find(keyOf(ref, tabId));
    if (!marks) {
        load(ref, name, tabId);
        return;
    }
    if (marks->pending)
        commit(*marks);
}

void MarksShelf::forget(const QString &key)
{
    if (key.startsWith(QLatin1String("tab:")))
        m_files.erase(key);
}

bool MarksShelf::write(FileMarks &marks)
{
    if (!marks.record)
        return true;
    QString error;
    if (marks.ref.isEmpty()) {
        error = QStringLiteral("o ficheiro das legendas ainda não foi guardado");
    } else if (marks.broken) {
        error = QLatin1Char('"') + marks.marksName() + QStringLiteral("\" não se consegue ler: não se escreve por cima");
    } else if (const auto path = files::FS::sibling(marks.ref, marks.marksName()); !path) {
        error = QStringLiteral("sem acesso à pasta do ficheiro");
    } else {
        // A marks file that appeared since the script was opened (copied in
        // from the rehearsal computer) is read and kept, never written over.
        if (!marks.fromDisk && QFileInfo::exists(*path)) {
            // readFile() replaces marks.record when it succeeds, so ours is copied first and
            // merged back afterwards. It also sets fromDisk, so the next write skips this step.
            const Json ours = *marks.record;
            if (readFile(marks, *path))
                files::mergeMarks(*marks.record, ours);
            else
                marks.record = ours;
        }
        if (marks.broken)
            error = QLatin1Char('"') + marks.marksName() + QStringLiteral("\" não se consegue ler: não se escreve por cima");
        else if (const Status done = files::FS::writeBytes(*path, files::marksBytes(*marks.record)); !done)
            error = done.error();
        else
            marks.fromDisk = true;
    }
    if (error.isEmpty()) {
        // Once the file has the record the stored copy must go, or the next load() would merge old
        // marks back in.
        keepWaiting(marks, false);
        marks.pending = false;
        return true;
    }
    keepWaiting(marks, true);
    // Warned once per run of failures: pending is still false at the first one and stays true
    // until a write succeeds.
    if (!marks.pending)
        m_log.logger(LogChannel::Pres)
            .warn(QStringLiteral("Marcas do ensaio guardadas só na app, ainda não em %1: %2").arg(marks.marksName(), error));
    marks.pending = true;
    return false;
}

bool MarksShelf::commit(FileMarks &marks)
{
    const bool written = write(marks);
    Q_EMIT changed(marks.key);
    return written;
}

} // namespace ombrel::app
