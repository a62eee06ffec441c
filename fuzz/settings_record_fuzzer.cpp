// libFuzzer target: the settings record as the settings store hands it back
// (JSON text of any age or damage), migrated with the projection profile
// steps and read by the field readers.
#include "presentation/ProfileMigration.h"
#include "services/JsonRead.h"
#include "services/settings/SettingsRecord.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ombrel;
    static const bool registered = (presentation::registerProfileMigration(), true);
    (void)registered;
    const std::optional<Json> stored = parseJson(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!stored)
        return 0;
    const Json record = app::buildSettingsRecord(*stored, app::registeredProfileSteps());
    (void)app::editorFontSize(record);
    (void)app::recordTheme(record);
    (void)app::recordAccent(record);
    (void)app::boolField(record, "follow", true);
    // A migrated record is migrated again without change of shape.
    (void)app::buildSettingsRecord(record, app::registeredProfileSteps());
    return 0;
}
