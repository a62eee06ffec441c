/*
 * Turns stored projection profile records into complete, valid values and back into JSON. Small
 * helpers read a field or convert a value without throwing on a missing or mistyped one, and the
 * normalise functions build on them to replace what cannot be used. upgradeProfile brings an old
 * record to the present version, completeProfile fills in what is absent, and the From functions
 * turn the parts into the structs that toJson writes out again.
 */
#include "presentation/Profile.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace ombrel::presentation {

namespace {

// Number conversion as the stored records were written to expect it: numbers
// as they are, numeric text, booleans as 1 and 0, null as 0.
std::optional<double> asNumber(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_boolean())
        return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_null())
        return 0.0;
    // Blank text counts as 0 and other text that is no number gives nothing. Text such as "inf"
    // does convert, so callers test the result with isFinite.
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>()).trimmed();
        if (text.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

bool isFinite(const std::optional<double> &d) { return d && std::isfinite(*d); }

// Replaces whole values one level deep: keys of `over` unknown to the base are added, and a null
// in it overwrites the default. Anything but an object leaves the base as it is.
Json overlay(Json base, const Json &over)
{
    if (over.is_object())
        for (auto it = over.begin(); it != over.end(); ++it)
            base[it.key()] = it.value();
    return base;
}

// A missing key, or a record that is no object, reads as null, so callers need no presence check.
// The reference points into the record, which must outlive it.
const Json &field(const Json &record, const char *key)
{
    static const Json none;
    if (record.is_object()) {
        auto it = record.find(key);
        if (it != record.end())
            return *it;
    }
    return none;
}

// Stricter than asNumber: the text "0.5" or a boolean gives the fallback.
double numberOr(const Json &v, double fallback)
{
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : fallback;
}

QColor colourOr(const Json &v, const QColor &fallback)
{
    if (v.is_string()) {
        const QColor c(QString::fromStdString(v.get<std::string>()));
        if (c.isValid())
            return c;
    }
    return fallback;
}

bool isHexColour(const Json &v)
{
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return v.is_string() && hex.match(QString::fromStdString(v.get<std::string>())).hasMatch();
}

} // namespace

Json defaultArea()
{
    // The margins are percentages: 58.05 above and 1.68 below leave a band of 40.27 percent of the
    // height.
    return Json{{"l", 0}, {"r", 0}, {"t", 58.05}, {"b", 1.68}, {"v", "center"}, {"s", 0.9}};
}

Json defaultLook()
{
    return Json{{"bg", "#000000"}, {"fg", "#ffffff"}, {"shadow", 1}};
}

Json defaultOutline()
{
    return Json{{"color", "#3fa9f5"}, {"width", 3}, {"style", "dashed"}};
}

Json defaultProfile()
{
    return Json{{"v", 2},           {"area", defaultArea()}, {"look", defaultLook()},
                {"font", "arial"},  {"weight", 400},         {"grid", 0.5},
                {"outline", defaultOutline()}};
}

QString normaliseFontKey(const Json &value)
{
    if (value.is_string()) {
        const std::string key = value.get<std::string>();
        if (key == "atkinson" || key == "source" || key == "arial")
            return QString::fromStdString(key);
    }
    return QStringLiteral("atkinson");
}

int normaliseWeight(const Json &value)
{
    const double w = numberOr(value, 0);
    return w != 0 ? int(std::lround(w)) : 500;
}

QString letterDisplayName(const QString &key)
{
    if (key == QLatin1String("source"))
        return QStringLiteral("Source Sans 3");
    if (key == QLatin1String("arial"))
        return QStringLiteral("Arial");
    return QStringLiteral("Atkinson Hyperlegible Next");
}

// The names cover ranges, not just exact weights: 550 reads as the middle one and 399 as the
// lightest.
QString weightName(int weight)
{
    if (weight >= 600)
        return QStringLiteral("Seminegrito");
    return weight >= 500 ? QStringLiteral("Médio") : QStringLiteral("Normal");
}

// Built from an empty object, so unknown top-level keys are dropped, while extra keys inside area
// and look survive the overlay. The gaps are not filled from defaultProfile: a record without font
// and weight becomes "atkinson" at 500, not "arial" at 400.
Json completeProfile(const Json &record)
{
    Json out = Json::object();
    out["v"] = 2;
    out["area"] = overlay(defaultArea(), field(record, "area"));
    out["look"] = overlay(defaultLook(), field(record, "look"));
    out["font"] = normaliseFontKey(field(record, "font")).toStdString();
    const Json &weight = field(record, "weight");
    if (weight.is_number() && weight.get<double>() != 0)
        out["weight"] = weight;
    else
        out["weight"] = 500;
    out["grid"] = normaliseGridOpacity(field(record, "grid"));
    out["outline"] = normaliseOutline(field(record, "outline"));
    if (record.is_object() && record.contains("second"))
        out["second"] = normaliseSecond(record["second"]);
    return out;
}

// Starts from a copy, so keys it does not know are kept, unlike in completeProfile. The steps
// build on each other: a record without a numeric `v` counts as version 0 and passes through both.
// {"v": 1, "font": "arial", "grid": 0.2} keeps its font, loses grid and becomes version 2;
// completeProfile then gives it a grid of 0.5.
Json upgradeProfile(const Json &record)
{
    Json out = record.is_object() ? record : Json::object();
    const double version = numberOr(field(out, "v"), 0);
    if (version < 1) {
        out["area"] = overlay(defaultArea(), field(record, "area"));
        out["look"] = overlay(defaultLook(), field(record, "look"));
        out["font"] = normaliseFontKey(field(record, "font")).toStdString();
        const Json &weight = field(record, "weight");
        out["weight"] = weight.is_number() && weight.get<double>() != 0 ? weight : Json(500);
        const Json &grid = field(record, "grid");
        out["grid"] = grid.is_number() && std::isfinite(grid.get<double>()) ? grid : Json(0.5);
    }
    if (version < 2)
        out.erase("grid");
    out["v"] = 2;
    return out;
}

int normaliseShadow(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    std::optional<double> n;
    // Blank text is kept away from asNumber, which would read it as 0 and switch the shadow off
    // instead of giving the default 1. The text "2" gives 2, while 1.5 and 3 give 1.
    if (value.is_number())
        n = value.get<double>();
    else if (value.is_string() && !QString::fromStdString(value.get<std::string>()).trimmed().isEmpty())
        n = asNumber(value);
    if (n && (*n == 0 || *n == 1 || *n == 2))
        return int(*n);
    return 1;
}

double normaliseGridOpacity(const Json &value)
{
    // Null and empty text mean not set here, although asNumber would turn them into 0. Numbers are
    // clamped, so 1.7 becomes 1 and -3 becomes 0.
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty()))
        return 0.5;
    const auto n = asNumber(value);
    if (!isFinite(n))
        return 0.5;
    return std::clamp(*n, 0.0, 1.0);
}

Json normaliseOutline(const Json &value)
{
    // The overlay also guarantees that the three keys exist, which reading a const Json with []
    // requires.
    const Json o = overlay(defaultOutline(), value);
    Json out = Json::object();
    out["color"] = isHexColour(o["color"]) ? o["color"] : Json("#3fa9f5");
    int width = 3;
    if (const auto n = asNumber(o["width"]); isFinite(n)) {
        // Halves round up, so 2.5 gives 3. A result of 0 keeps the default 3 instead of being
        // clamped to 1: 0.4 gives 3, but -5 gives 1 and 50 gives 20.
        const double rounded = std::floor(*n + 0.5);
        if (rounded != 0)
            width = int(std::clamp(rounded, 1.0, 20.0));
    }
    out["width"] = width;
    const Json &style = o["style"];
    const bool known = style.is_string()
        && (style == "dashed" || style == "dotted" || style == "solid");
    out["style"] = known ? style : Json("dashed");
    return out;
}

// Fields that are missing or no finite number keep the initial values of Area, and so does an
// unknown placement word. No range is applied to the margins or the size.
Area areaFrom(const Json &area)
{
    Area a;
    a.l = numberOr(field(area, "l"), a.l);
    a.r = numberOr(field(area, "r"), a.r);
    a.t = numberOr(field(area, "t"), a.t);
    a.b = numberOr(field(area, "b"), a.b);
    a.s = numberOr(field(area, "s"), a.s);
    const Json &v = field(area, "v");
    if (v == "flex-start")
        a.v = Placement::Top;
    else if (v == "flex-end")
        a.v = Placement::Bottom;
    return a;
}

QString placementKey(Placement v)
{
    switch (v) {
    case Placement::Top: return QStringLiteral("flex-start");
    case Placement::Bottom: return QStringLiteral("flex-end");
    case Placement::Centre: break;
    }
    return QStringLiteral("center");
}

Json toJson(const Area &a)
{
    return Json{{"l", a.l}, {"r", a.r}, {"t", a.t}, {"b", a.b},
                {"v", placementKey(a.v).toStdString()}, {"s", a.s}};
}

QString colourText(const QColor &c) { return c.name(QColor::HexRgb); }

Look lookFrom(const Json &look)
{
    Look l;
    l.bg = colourOr(field(look, "bg"), l.bg);
    l.fg = colourOr(field(look, "fg"), l.fg);
    l.shadow = normaliseShadow(field(look, "shadow"));
    return l;
}

Json toJson(const Look &l)
{
    return Json{{"bg", colourText(l.bg).toStdString()}, {"fg", colourText(l.fg).toStdString()},
                {"shadow", l.shadow}};
}

Outline outlineFrom(const Json &outline)
{
    // Normalised first, so the typed reads below cannot throw on a wrong type.
    const Json o = normaliseOutline(outline);
    Outline out;
    out.color = QColor(QString::fromStdString(o["color"].get<std::string>()));
    out.width = o["width"].get<int>();
    const std::string style = o["style"].get<std::string>();
    out.style = style == "solid" ? LineStyle::Solid
        : style == "dotted"      ? LineStyle::Dotted
                                 : LineStyle::Dashed;
    return out;
}

SurtitleLetter letterFrom(const Json &font, const Json &weight)
{
    return SurtitleLetter{normaliseFontKey(font), normaliseWeight(weight)};
}

// Only the exact word "colour" turns italic off, so null or an unknown style reads as italic.
SecondLook secondLookFrom(const Json &second)
{
    SecondLook out;
    out.italic = field(second, "style") != "colour";
    out.colour = colourOr(field(second, "color"), out.colour);
    return out;
}

Json toJson(const SecondLook &second)
{
    Json out = Json{{"style", second.italic ? "italic" : "colour"}};
    // The colour is written only when it is in use: {"style": "italic", "color": "#ff0000"} comes
    // back from normaliseSecond without its colour.
    if (!second.italic)
        out["color"] = colourText(second.colour).toStdString();
    return out;
}

Json normaliseSecond(const Json &value)
{
    return toJson(secondLookFrom(value));
}

// The first name is the wanted font and the others are fallbacks. The list is part of
// MeasuringBox's key, so a change to it makes the lines be measured again.
QStringList SurtitleLetter::families() const
{
    if (key == QLatin1String("source"))
        return {QStringLiteral("Source Sans 3"), QStringLiteral("Arial"), QStringLiteral("sans-serif")};
    if (key == QLatin1String("arial"))
        return {QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("sans-serif")};
    return {QStringLiteral("Atkinson Hyperlegible Next"), QStringLiteral("Arial"),
            QStringLiteral("sans-serif")};
}

} // namespace ombrel::presentation
