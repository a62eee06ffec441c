/*
 * Forwards get and set unchanged to the SettingsStore it refers to, which must outlive it;
 * fallbacks and failures are decided there.
 */
#include "services/ValueStore.h"

#include "services/SettingsStore.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

Json SettingsStoreValues::get(std::string_view name, const Json &fallback) const
{
    return m_store.get(name, fallback);
}

bool SettingsStoreValues::set(std::string_view name, const Json &value) { return m_store.set(name, value); }

} // namespace ombrel::app
