/*
 * Keeps the run's settings as one JSON record in memory, built from the store at construction.
 * Edits made by set() and change() end in save(), which writes the record, emits saved() and
 * restarts a single-shot timer, so a burst of changes gives one settled().
 */
#include "services/settings/Settings.h"

#include "services/ValueStore.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

Settings::Settings(ValueStore &store, const ProfileSteps &profileSteps, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_record(std::make_unique<Json>(buildSettingsRecord(store.get(storeName, nullptr), profileSteps)))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &Settings::settled);
}

Settings::~Settings() = default;

Json Settings::value(std::string_view name) const
{
    auto it = m_record->find(std::string(name));
    return it == m_record->end() ? Json(nullptr) : *it;
}

void Settings::set(std::string_view name, const Json &value)
{
    if (value.is_null())
        m_record->erase(std::string(name));
    else
        (*m_record)[std::string(name)] = value;
    save();
}

void Settings::change(const std::function<void(Json &)> &edit)
{
    edit(*m_record);
    // An edit can replace the record with a non-object; it then goes back to the defaults, with no
    // profile steps run.
    if (!m_record->is_object())
        *m_record = buildSettingsRecord(nullptr, {});
    save();
}

void Settings::save()
{
    m_store.set(storeName, *m_record);
    Q_EMIT saved();
    m_settle.start();
}

} // namespace ombrel::app
