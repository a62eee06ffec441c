// libFuzzer target: the stored event log (JSON text as the settings store
// hands it back) loaded, grouped into sessions, filtered and reported.
#include "services/JsonRead.h"
#include "services/ValueStore.h"
#include "services/log/EventLog.h"
#include "services/log/LogSessions.h"
#include "services/log/LogView.h"

#include <cstdint>
#include <string_view>

namespace {

class OneValue final : public ombrel::app::ValueStore {
public:
    explicit OneValue(ombrel::Json value) : m_value(std::move(value)) {}
    ombrel::Json get(std::string_view, const ombrel::Json &) const override { return m_value; }
    bool set(std::string_view, const ombrel::Json &) override { return true; }

private:
    ombrel::Json m_value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ombrel::app;
    std::optional<ombrel::Json> stored = ombrel::parseJson(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!stored)
        return 0;
    // Within the 14 days the log keeps, whatever the stored times.
    constexpr qint64 now = 1798761600000; // 2027-01-01
    OneValue store(std::move(*stored));
    EventLog log(store, [] { return now; });
    log.load();
    const auto &entries = log.entries();
    const auto sessions = groupSessions(entries);
    (void)reportText(sessions, QStringLiteral("Registo"), now);
    for (const LogChip &chip : logChips(entries)) {
        (void)chipTooltip(chip, false);
        (void)buildLogView(entries, log.sessionId(), chip.filter);
    }
    for (const auto &e : entries) {
        (void)dayLabel(e.t, now);
        (void)clockTime(e.t, true);
    }
    return 0;
}
