/*
 * Converts power readings to JSON and back, with null standing for an unread value so that it
 * stays distinct from 0. Reading is tolerant: each field is checked by itself, and a bad one does
 * not discard the others.
 */
#include "services/power/Power.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

Json orNull(const std::optional<quint64> &v)
{
    return v ? Json(std::uint64_t(*v)) : Json(nullptr);
}

std::optional<quint64> seconds(const Json &json, const char *key)
{
    // Negative and fractional numbers are refused. The key is tested before indexing, since
    // nlohmann's const lookup requires it to exist.
    if (!json.is_object() || !json.contains(key) || !json[key].is_number_unsigned())
        return std::nullopt;
    return quint64(json[key].get<std::uint64_t>());
}

} // namespace

Json powerToJson(const Power &power)
{
    Json out = Json::object();
    out["display"] = orNull(power.display);
    out["sleep"] = orNull(power.sleep);
    out["saver"] = orNull(power.saver);
    out["battery"] = power.battery ? Json(*power.battery) : Json(nullptr);
    return out;
}

Power powerFromJson(const Json &json)
{
    Power p;
    p.display = seconds(json, "display");
    p.sleep = seconds(json, "sleep");
    p.saver = seconds(json, "saver");
    if (json.is_object() && json.contains("battery") && json["battery"].is_boolean())
        p.battery = json["battery"].get<bool>();
    return p;
}

} // namespace ombrel::app
