/*
 * Turns whatever was stored into a usable settings object and reads single fields out of it
 * without failing on a wrong type. buildSettingsRecord lays the stored keys over the defaults,
 * hands the result to migrateSettings and bounds the letter size last. The profile steps sit in
 * one process-wide slot, filled by registerProfileSteps; a caller that relies on the registered
 * steps needs them there before it builds the record.
 */
#include "services/settings/SettingsRecord.h"

#include "services/JsonRead.h"

#include <algorithm>
#include <QString>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

ProfileSteps &profileStepsSlot()
{
    // Created on first use, so registering works even while other static objects are still being
    // initialised.
    static ProfileSteps steps;
    return steps;
}

// A missing or non-numeric "sv" counts as 0, which makes every erasure in migrateSettings run.
int storedVersion(const Json &record)
{
    auto it = record.find("sv");
    if (it == record.end() || !it->is_number())
        return 0;
    // A version too large for an int is still from the future.
    return integerOf<int>(*it).value_or(it->get<double>() > 0 ? std::numeric_limits<int>::max() : 0);
}

QString textField(const Json &record, const char *name)
{
    auto it = record.find(name);
    if (it == record.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

Json settingsDefaults()
{
    return Json{
        {"font", defaultEditorFontSize},
        {"view", "final"},
        {"quotes", true},
        {"trim", true},
        {"theme", "auto"},
        {"split", 52},
        {"subFont", "atkinson"},
        {"subW", 500},
        {"follow", true},
    };
}

void registerProfileSteps(ProfileSteps steps) { profileStepsSlot() = std::move(steps); }
const ProfileSteps &registeredProfileSteps() { return profileStepsSlot(); }

void migrateSettings(Json &record, const ProfileSteps &profileSteps)
{
    // Runs before "sv" is read below, so a step that changed "sv" would also change which fields
    // are erased.
    if (profileSteps)
        profileSteps(record);
    const int sv = storedVersion(record);
    if (sv < 3)
        record.erase("numMode");
    if (sv < 4)
        record.erase("pptxFoconNotes");
    if (sv < 5)
        record.erase("presNum");
    if (sv < 6) {
        record.erase("maxChars");
        record.erase("maxLines");
    }
    record["sv"] = settingsVersion;
}

Json buildSettingsRecord(const Json &stored, const ProfileSteps &profileSteps)
{
    Json record = settingsDefaults();
    if (stored.is_object())
        for (auto it = stored.begin(); it != stored.end(); ++it)
            record[it.key()] = it.value();
    // Set after the overlay, otherwise a stored false would win over the default.
    record["follow"] = true;
    migrateSettings(record, profileSteps);
    // Replaces the stored value itself: 40 becomes 28, and the text "12" becomes 15.
    record["font"] = editorFontSize(record);
    return record;
}

int boundedFontSize(int pixels)
{
    return pixels == 0 ? defaultEditorFontSize : std::clamp(pixels, smallestEditorFont, largestEditorFont);
}

int editorFontSize(const Json &record)
{
    auto it = record.find("font");
    if (it == record.end() || !it->is_number())
        return defaultEditorFontSize;
    const double size = it->get<double>();
    if (!std::isfinite(size) || size <= 0)
        return defaultEditorFontSize;
    // The cap at 1000 keeps the rounded number within int. Rounding comes before bounding: 0.6
    // gives 1 and then 10, while 0.4 gives 0 and so the default 15.
    return boundedFontSize(int(std::lround(std::min(size, 1000.0))));
}

QString recordTheme(const Json &record)
{
    const QString t = textField(record, "theme");
    return t == QLatin1String("light") || t == QLatin1String("dark") ? t : QStringLiteral("auto");
}

QString recordAccent(const Json &record)
{
    return textField(record, "accent") == QLatin1String("carmen") ? QStringLiteral("carmen")
                                                                    : QStringLiteral("ombrel");
}

bool boolField(const Json &record, const char *name, bool fallback)
{
    auto it = record.find(name);
    return it != record.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

} // namespace ombrel::app
