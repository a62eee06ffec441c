/*
 * Keeps the waiting records as strings in one JSON object under a single key of the settings
 * store; a change reads the whole object, alters one entry and writes it back.
 */
#include "app/show/StoreRecordShelf.h"

#include "services/SettingsStore.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

std::optional<QByteArray> StoreRecordShelf::waiting(const QString &name) const
{
    if (!m_store)
        return std::nullopt;
    const Json all = m_store->get(key, Json::object());
    const std::string k = name.toStdString();
    // An entry that is not a string counts as nothing waiting.
    if (!all.is_object() || !all.contains(k) || !all[k].is_string())
        return std::nullopt;
    return QByteArray::fromStdString(all[k].get<std::string>());
}

void StoreRecordShelf::keep(const QString &name, const QByteArray &record)
{
    if (!m_store)
        return;
    Json all = m_store->get(key, Json::object());
    // Indexing an array or a string by name would throw, so any other type gives way to an empty
    // object.
    if (!all.is_object())
        all = Json::object();
    all[name.toStdString()] = record.toStdString();
    m_store->set(key, all);
}

void StoreRecordShelf::drop(const QString &name)
{
    if (!m_store)
        return;
    Json all = m_store->get(key, Json::object());
    // Without an entry the store is not written.
    if (!all.is_object() || !all.contains(name.toStdString()))
        return;
    all.erase(name.toStdString());
    m_store->set(key, all);
}

} // namespace ombrel::app
