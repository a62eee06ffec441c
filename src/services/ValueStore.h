#pragma once
#include "services/Json.h"

#include <string_view>

namespace ombrel::app {

class SettingsStore;

// The get/set face of the settings store that the log and the settings record
// need; lets them be tested with a store that refuses writes.
class ValueStore {
public:
    virtual ~ValueStore() = default;
    // A missing or unreadable value gives the fallback.
    virtual Json get(std::string_view name, const Json &fallback) const = 0;
    // False when the write failed; the caller keeps its in-memory state.
    virtual bool set(std::string_view name, const Json &value) = 0;
};

// The persistent store seen through that face.
class SettingsStoreValues final : public ValueStore {
public:
    explicit SettingsStoreValues(SettingsStore &store) : m_store(store) {}
    Json get(std::string_view name, const Json &fallback) const override;
    bool set(std::string_view name, const Json &value) override;

private:
    SettingsStore &m_store;
};

} // namespace ombrel::app
