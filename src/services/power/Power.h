#pragma once
// What the computer's power settings say about a screen going dark in the
// middle of a performance. Each value that could not be read is empty.
#include "services/Json.h"

#include <QtGlobal>
#include <optional>

namespace ombrel::app {

struct Power {
    std::optional<quint64> display; // seconds idle before the display sleeps; 0 = never
    std::optional<quint64> sleep;   // seconds idle before the computer sleeps; 0 = never
    std::optional<quint64> saver;   // seconds idle before the screen saver starts; 0 = never
    std::optional<bool> battery;    // running on battery, the charger not connected

    bool operator==(const Power &) const = default;
};

// The record the native command answers: keys display, sleep, saver,
// battery in that order, null for what could not be read.
Json powerToJson(const Power &power);
// Anything of the wrong type reads as null.
Power powerFromJson(const Json &json);

} // namespace ombrel::app
