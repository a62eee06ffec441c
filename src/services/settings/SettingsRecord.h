#pragma once
#include "services/Json.h"

#include <QString>
#include <functional>

namespace ombrel::app {

// The settings record under "legendas.settings": one JSON object holding the
// preferences of every part of the application.
inline constexpr int settingsVersion = 6;
inline constexpr int defaultEditorFontSize = 15;
inline constexpr int smallestEditorFont = 10;
inline constexpr int largestEditorFont = 28;

// A letter size as entered or stored: 0 means the default; anything else is
// kept within what the editor can show.
int boundedFontSize(int pixels);

Json settingsDefaults();

// The projection profile steps of the migration. They run first, on the
// record as read (its "sv" still the stored version), and own the versions
// below 1 and 2, the upgrade of every stored profile and the check of the
// active profile's name. Registered by the projection profile code before
// the settings are loaded.
using ProfileSteps = std::function<void(Json &record)>;
void registerProfileSteps(ProfileSteps steps);
const ProfileSteps &registeredProfileSteps();

// Drops the fields older versions kept and raises "sv" to the current version.
void migrateSettings(Json &record, const ProfileSteps &profileSteps);

// The defaults, overlaid with the stored record (ignored unless an object),
// "follow" forced on, migrated, the letter size bounded.
Json buildSettingsRecord(const Json &stored, const ProfileSteps &profileSteps);

// Field readers that never fail: a value of the wrong kind gives the default.
int editorFontSize(const Json &record);        // "font" bounded; 0, negative, empty or not a number → 15
QString recordTheme(const Json &record);          // "auto", "light" or "dark"
QString recordAccent(const Json &record);         // "carmen", or "ombrel" for anything else
bool boolField(const Json &record, const char *name, bool fallback);

} // namespace ombrel::app
