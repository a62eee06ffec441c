#include "app/RehearsalMarks.h"

#include "files/FS.h"
#include "services/SettingsStore.h"
#include "services/log/EventLog.h"

#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace ombrel::app {

RehearsalMarks::RehearsalMarks(EventLog &log, SettingsStore *store, QString scriptRef, QString scriptName,
                               qint64 started, std::optional<QString> mode)
    : m_log(log), m_store(store), m_ref(std::move(scriptRef)), m_name(std::move(scriptName)), m_started(started), m_mode(std::move(mode))
{
    m_fileName = files::marksFileName(m_name);
    if (!m_ref.isEmpty())
        m_path = files::FS::sibling(m_ref, m_fileName).value_or(QString());
}

void RehearsalMarks::keepPending(bool keep)
{
    if (!m_store)
        return;
    Json pending = m_store->get(pendingKey, Json::object());
    if (!pending.is_object())
        pending = Json::object();
    const std::string key = storeKey().toStdString();
    if (keep)
        pending[key] = *m_record;
    else if (pending.contains(key))
        pending.erase(key);
    else
        return;
    if (pending.empty())
        m_store->remove(pendingKey);
    else
        m_store->set(pendingKey, pending);
}

void RehearsalMarks::load()
{
    if (m_record)
        return;
    m_record = files::emptyMarks(m_name);
    // Marks of an earlier run that never reached the file come back first.
    if (m_store) {
        const Json pending = m_store->get(pendingKey, Json::object());
        const std::string key = storeKey().toStdString();
        if (pending.is_object() && pending.contains(key))
            files::mergeMarks(*m_record, pending[key]);
    }
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return;
    const auto bytes = files::FS::read(m_path);
    const auto record = bytes ? files::parseMarks(m_fileName, bytes.value().bytes)
                              : Result<Json>(fail(QLatin1Char('"') + m_fileName + QStringLiteral("\" não se consegue ler (")
                                                  + bytes.error() + QLatin1Char(')')));
    if (record) {
        const Json waiting = *m_record;
        m_record = record.value();
        files::mergeMarks(*m_record, waiting);
        return;
    }
    // A file that could not be read is never written over.
    m_broken = true;
    m_log.logger(LogChannel::File).error(QStringLiteral("Não foi possível ler as marcas do ensaio"), record.error());
}

void RehearsalMarks::write()
{
    QString error;
    if (m_path.isEmpty())
        error = QStringLiteral("o ficheiro das legendas ainda não foi guardado");
    else if (m_broken)
        error = QLatin1Char('"') + m_fileName + QStringLiteral("\" não se consegue ler: não se escreve por cima");
    else if (const Status done = files::FS::writeBytes(m_path, files::marksBytes(*m_record)); !done)
        error = done.error();
    m_written = error.isEmpty();
    keepPending(!m_written);
    if (!m_written && !m_warned) {
        m_warned = true;
        m_log.logger(LogChannel::Pres)
            .warn(QStringLiteral("Marcas do ensaio guardadas só na app, ainda não em %1: %2").arg(m_fileName, error));
    }
}

void RehearsalMarks::put(const files::MarkPut &mark)
{
    load();
    files::putMark(*m_record, m_started, m_mode, mark);
    write();
}

QString RehearsalMarks::close(qint64 now)
{
    if (!m_record)
        return {};
    const int count = files::closeSession(*m_record, m_started, now);
    write();
    if (count == 0)
        return {};
    return QStringLiteral("%1 %2 ").arg(count).arg(count == 1 ? QStringLiteral("marca do ensaio")
                                                                : QStringLiteral("marcas do ensaio"))
           + (m_written ? QStringLiteral("em ") + m_fileName : QStringLiteral("guardadas só na app (ver o Registo)"));
}

} // namespace ombrel::app
