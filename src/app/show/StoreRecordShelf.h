#pragma once
// Show records that could not reach their file wait in the settings store,
// one entry per record file (or per script name for a script without one).
#include "presentation/show/ShowRecorder.h"

#include <string_view>

namespace ombrel::app {

class SettingsStore;

class StoreRecordShelf : public presentation::RecordShelf {
public:
    // `store` may be null: nothing waits.
    explicit StoreRecordShelf(SettingsStore *store) : m_store(store) {}

    static constexpr std::string_view key = "shows.pending";

    std::optional<QByteArray> waiting(const QString &name) const override;
    void keep(const QString &name, const QByteArray &record) override;
    void drop(const QString &name) override;

private:
    SettingsStore *m_store;
};

} // namespace ombrel::app
