#pragma once
// A profile from a file, brought within what the configuration panel can
// set: a venue's file with one impossible value is still the venue's set-up,
// and refusing it on the day of the show helps nobody.
#include "services/Json.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

namespace ombrel::presentation {

struct RepairedProfile {
    Json profile;        // the record with each impossible value replaced
    QStringList repairs; // one per value: "Margem de cima: 180 % → 90 %"
};

// Each value outside the panel's limits becomes the nearest one inside them
// (a margin of 180 % the largest margin, a weight of 5000 Seminegrito);
// a value with no nearest one (a margin "meio", a colour "azulado") becomes
// the default. Absent fields stay absent, and so do the fields a version-1
// record loses on upgrade.
RepairedProfile repairProfile(const Json &profile);

} // namespace ombrel::presentation
