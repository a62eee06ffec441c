/*
 * Matches remembered settings to the displays now connected. displaySetSignature() names the set,
 * outputChoices() looks that name up and lays what it finds over the defaults, and
 * rememberChoices() builds a new array with the set in front. Reading and writing must use the
 * same signature and display keys, or an arrangement is not found again.
 */
#include "presentation/window/OutputChoices.h"

#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

namespace ombrel::presentation {

QString displayKey(const std::vector<Monitor> &monitors, size_t index)
{
    // The index is not checked: it must be below monitors.size().
    const Monitor &m = monitors[index];
    return m.name.isEmpty() ? QStringLiteral("@%1,%2").arg(m.geometry.x()).arg(m.geometry.y()) : m.name;
}

QString displaySetSignature(std::vector<Monitor> monitors, const std::optional<Monitor> &mainMonitor)
{
    // The system may list a display that came back after the others.
    std::sort(monitors.begin(), monitors.end(), [](const Monitor &a, const Monitor &b) {
        return std::tuple(a.geometry.x(), a.geometry.y(), a.name) < std::tuple(b.geometry.x(), b.geometry.y(), b.name);
    });
    QStringList parts;
    for (const Monitor &m : monitors)
        parts << QStringLiteral("%1@%2,%3").arg(m.name).arg(m.geometry.x()).arg(m.geometry.y());
    parts << QStringLiteral("main:") + (mainMonitor ? mainMonitor->name : QString());
    // "A" at 0,0 holding the main window, with "B" at 1920,0, gives "A@0,0|B@1920,0|main:A".
    // Moving a display therefore makes another set.
    return parts.join(QLatin1Char('|'));
}

namespace {

QString text(const Json &value, const char *key)
{
    // Type and key are tested first, since [] on a const value must not meet a missing key;
    // anything but a string reads as empty.
    return value.is_object() && value.contains(key) && value[key].is_string()
               ? QString::fromStdString(value[key].get<std::string>())
               : QString();
}

} // namespace

std::vector<OutputChoice> outputChoices(const Json &remembered, const QString &signature,
                                        const std::vector<Monitor> &monitors, const std::optional<Monitor> &mainMonitor)
{
    const Json *stored = nullptr;
    if (remembered.is_array())
        for (const Json &entry : remembered)
            if (text(entry, "signature") == signature && entry.contains("outputs") && entry["outputs"].is_array()) {
                // Points into `remembered` without copying; the first entry that fits wins.
                stored = &entry["outputs"];
                break;
            }
    std::vector<OutputChoice> out;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (sameMonitor(std::optional(monitors[i]), mainMonitor))
            continue;
        OutputChoice choice{displayKey(monitors, i), true, {}};
        if (stored)
            for (const Json &o : *stored)
                if (text(o, "display") == choice.display) {
                    // Off only when a stored boolean says false; a missing or other value counts
                    // as on.
                    choice.on = !(o.contains("on") && o["on"].is_boolean()) || o["on"].get<bool>();
                    choice.profile = text(o, "profile");
                    choice.langs = languagesFromKey(text(o, "langs"));
                }
        out.push_back(choice);
    }
    return out;
}

Json rememberChoices(const Json &remembered, const QString &signature, const std::vector<OutputChoice> &choices, int keep)
{
    Json outputs = Json::array();
    for (const OutputChoice &c : choices) {
        Json o{{"display", c.display.toStdString()}, {"on", c.on}, {"profile", c.profile.toStdString()}};
        if (const QString langs = languagesKey(c.langs); !langs.isEmpty())
            o["langs"] = langs.toStdString();
        outputs.push_back(o);
    }
    Json out = Json::array();
    out.push_back(Json{{"signature", signature.toStdString()}, {"outputs", outputs}});
    if (remembered.is_array())
        for (const Json &entry : remembered)
            if (int(out.size()) < keep && entry.is_object() && text(entry, "signature") != signature)
                out.push_back(entry);
    return out;
}

} // namespace ombrel::presentation
