#pragma once
#include "services/Json.h"

namespace ombrel::presentation {

// The profile steps of the settings migration, run once on the settings record
// as read: profiles created from the working keys of a record older than
// profiles, the built-in name freed from an old stored profile, every stored
// profile upgraded, and an unknown active name replaced by "Predefinição".
// Reads `sv` but leaves it to the caller, whose later steps depend on it too.
void migrateProfileSettings(Json &settings);

} // namespace ombrel::presentation

namespace ombrel::presentation {

// Hands the profile steps to the settings record's migration; call before the
// settings are loaded.
void registerProfileMigration();

} // namespace ombrel::presentation
