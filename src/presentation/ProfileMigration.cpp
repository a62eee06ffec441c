/*
 * Brings the profiles of a settings record, changed in place, to their current shape. Steps tied
 * to the old version number `sv` run first: loose working keys become a profile, then the active
 * profile's grid value moves to the record itself and the built-in name is freed. After them, at
 * any version, each stored profile is upgraded and the active name checked. The order matters,
 * because later steps work on what earlier ones left behind.
 */
#include "presentation/ProfileMigration.h"

#include "services/settings/SettingsRecord.h"
#include "presentation/Profile.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ombrel::presentation {

namespace {

// A key holding null counts as present here.
bool has(const Json &o, const char *key) { return o.is_object() && o.contains(key); }

std::string activeName(const Json &settings)
{
    const auto it = settings.find("profile");
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Renames in place so that the profile keeps its position in the list.
void renameProfile(Json &profiles, const std::string &from, const std::string &to)
{
    // `to` must not be a key yet, or two profiles would fall into one entry.
    Json renamed = Json::object();
    for (auto it = profiles.begin(); it != profiles.end(); ++it)
        renamed[it.key() == from ? to : it.key()] = it.value();
    profiles = std::move(renamed);
}

} // namespace

void migrateProfileSettings(Json &settings)
{
    if (!settings.is_object())
        settings = Json::object();
    const Json sv = settings.value("sv", Json(0));
    // A missing or non-numeric `sv` counts as 0, so both versioned steps are considered.
    const double version = sv.is_number() ? sv.get<double>() : 0;
    const std::string builtIn = builtInProfileName.toStdString();

    // The has() test comes first because indexing a missing key would insert it.
    const bool noProfiles = !has(settings, "profiles") || !settings["profiles"].is_object()
        || settings["profiles"].empty();
    if (version < 1 && noProfiles && (has(settings, "projArea") || has(settings, "projLook"))) {
        Json principal = Json::object();
        for (const auto &[from, to] : {std::pair{"projArea", "area"}, {"projLook", "look"},
                                       {"subFont", "font"}, {"subW", "weight"}, {"projGrid", "grid"}})
            if (has(settings, from))
                principal[to] = settings[from];
        settings["profiles"] = Json{{"Principal", principal}};
        settings["profile"] = "Principal";
    }

    if (version < 2 && has(settings, "profiles") && settings["profiles"].is_object()) {
        // The record keeps its keys in a vector: a key added to it moves the
        // others, so `profiles` is let go before "projGrid" is written.
        Json grid;
        std::string renamedActive;
        {
            Json &profiles = settings["profiles"];
            const std::string active = activeName(settings);
            // Read before the upgrade below, which drops the grid of a version-1 profile.
            if (profiles.contains(active) && profiles[active].is_object())
                grid = profiles[active].value("grid", Json());
            if (profiles.contains(builtIn)) {
                // Never overwrite a profile the user already has under the new name.
                std::string renamed = builtIn + " (antigo)";
                // If "Predefinição (antigo)" is taken too, the next try is "Predefinição (antigo
                // 2)", then 3, until one is free.
                for (int n = 2; profiles.contains(renamed); ++n)
                    renamed = builtIn + " (antigo " + std::to_string(n) + ")";
                renameProfile(profiles, builtIn, renamed);
                if (active == builtIn)
                    renamedActive = renamed;
            }
        }
        if (grid.is_number() && std::isfinite(grid.get<double>()))
            settings["projGrid"] = grid;
        if (!renamedActive.empty())
            settings["profile"] = renamedActive;
    }

    if (!has(settings, "profiles") || !settings["profiles"].is_object())
        settings["profiles"] = Json::object();
    for (auto &profile : settings["profiles"])
        profile = upgradeProfile(profile);

    // Read again because the steps above may have set it. The built-in name is valid without a
    // stored entry; a missing name reads as empty and, unless a profile is stored under the empty
    // name, falls back to the built-in one.
    const std::string active = activeName(settings);
    if (active != builtIn && !settings["profiles"].contains(active))
        settings["profile"] = builtIn;
}

} // namespace ombrel::presentation

namespace ombrel::presentation {

void registerProfileMigration()
{
    app::registerProfileSteps(&migrateProfileSettings);
}

} // namespace ombrel::presentation
