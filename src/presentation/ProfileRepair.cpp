/*
 * Brings a profile record within what the panel allows and lists the changes in words.
 * repairProfile works on a copy and hands its parts to the Repairer and to the free repair
 * functions, which write to the same list, so the order of the calls is the order of the repairs.
 * Missing keys stay missing, without a note. The checks follow one pattern: find the key, return
 * if its value is acceptable, otherwise note the old value and then replace or drop it.
 */
#include "presentation/ProfileRepair.h"

#include "presentation/Profile.h"
#include "presentation/ProfileLimits.h"

#include <QColor>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace ombrel::presentation {

namespace {

// Values this close to a limit were written from a field showing the limit.
constexpr double tolerance = 1e-9;

QString numberText(double v)
{
    static const QLocale portuguese = [] {
        QLocale l(QLocale::Portuguese, QLocale::Portugal);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    if (std::abs(v) >= 1e9)
        return portuguese.toString(v, 'g', 3);
    // Two decimals at most, then trailing zeros and a bare comma go: 12.5 becomes "12,50" and then
    // "12,5"; 90 becomes "90,00", "90," and "90". The comma stops the loop, so the zero of 90
    // survives.
    QString text = portuguese.toString(std::round(v * 100) / 100, 'f', 2);
    const QString comma = portuguese.decimalPoint();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(comma))
        text.chop(comma.size());
    // -0.001 rounds to minus zero and would otherwise show as "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The value as the file has it: numbers as the panel shows them, text in
// guillemets, anything else as its JSON (cut short).
QString before(const Json &v, double factor = 1, const char *unit = "")
{
    // Over 40 characters, 39 are kept and the ellipsis makes the fortieth.
    const auto cut = [](QString text) { return text.size() > 40 ? text.left(39) + QStringLiteral("…") : text; };
    // `factor` and `unit` apply to numbers only; text is quoted unscaled.
    if (v.is_number())
        return numberText(v.get<double>() * factor) + QLatin1String(unit);
    if (v.is_string())
        return QStringLiteral("«%1»").arg(cut(QString::fromStdString(v.get<std::string>())));
    return cut(QString::fromStdString(v.dump()));
}

// A JSON number, or text holding one.
std::optional<double> numberIn(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        // Accepts "inf" and "nan" as well, which is why the callers that clamp also test isfinite.
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

class Repairer {
public:
    QStringList repairs;

    void note(const char *label, const QString &was, const QString &now)
    {
        // One arg() call for all three, so a "%2" in the file's own text is not taken for a place
        // to fill.
        repairs << QStringLiteral("%1: %2 → %3").arg(QString::fromUtf8(label), was, now);
    }

    // A number held to [low, high]; `fallback` when there is no number at all.
    void range(Json &record, const char *key, const char *label, double low, double high, double fallback,
               double factor = 1, const char *unit = " %")
    {
        const auto it = record.find(key);
        if (it == record.end())
            return;
        const auto n = numberIn(*it);
        const bool finite = n && std::isfinite(*n);
        // Text is replaced even when its number fits, so that the record ends up holding a number:
        // a left margin of "20" is noted as «20» → 20 %. A number within the tolerance is left
        // exactly as it is.
        if (it->is_number() && finite && *n >= low - tolerance && *n <= high + tolerance)
            return;
        const double now = finite ? std::clamp(*n, low, high) : fallback;
        // The note reads the old value through `it`, so it has to come before the assignment.
        note(label, before(*it, factor, unit), numberText(now * factor) + QLatin1String(unit));
        *it = now;
    }

    // One of `allowed` texts; `fallback` (shown as `fallbackName`) otherwise.
    void oneOf(Json &record, const char *key, const char *label, std::initializer_list<const char *> allowed,
               const char *fallback, const char *fallbackName)
    {
        const auto it = record.find(key);
        if (it == record.end())
            return;
        if (it->is_string())
            for (const char *a : allowed)
                if (it->get<std::string>() == a)
                    return;
        note(label, before(*it), QString::fromUtf8(fallbackName));
        *it = fallback;
    }

    void colour(Json &record, const char *key, const char *label, const char *fallback, bool hexOnly)
    {
        const auto it = record.find(key);
        if (it == record.end())
            return;
        static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
        if (it->is_string()) {
            const QString text = QString::fromStdString(it->get<std::string>());
            // Without hexOnly, whatever QColor can parse passes, including names such as "red".
            if (hexOnly ? hex.match(text).hasMatch() : QColor(text).isValid())
                return;
        }
        note(label, before(*it), QString::fromLatin1(fallback));
        *it = fallback;
    }

    // A group that is not an object at all: the defaults stand in for it.
    bool group(Json &profile, const char *key, const char *label)
    {
        const auto it = profile.find(key);
        if (it == profile.end())
            return false;
        if (it->is_object())
            return true;
        // The whole group is dropped, so the note gives the built-in profile's name as the new
        // value; returning false then makes the caller skip the checks inside the group.
        note(label, before(*it), builtInProfileName);
        profile.erase(it);
        return false;
    }
};

void repairWeight(Repairer &r, Json &profile)
{
    const auto it = profile.find("weight");
    if (it == profile.end())
        return;
    const auto n = numberIn(*it);
    int now = 500; // missing, zero or not a number: as completing a profile gives
    if (n && std::isfinite(*n) && *n != 0) {
        // The nearest weight offered; halfway goes to the heavier, better read on a projector.
        now = weightsOffered[0];
        // The <= lets the later, heavier weight win a tie: 450 is 50 away from both 400 and 500
        // and becomes 500. This relies on weightsOffered being in rising order.
        for (int w : weightsOffered)
            if (std::abs(*n - w) <= std::abs(*n - now))
                now = w;
    }
    if (it->is_number() && *n == now)
        return;
    r.note("Peso", before(*it, 1, ""), QStringLiteral("%1 (%2)").arg(now).arg(weightName(now)));
    *it = now;
}

void repairOutlineWidth(Repairer &r, Json &outline)
{
    const auto it = outline.find("width");
    if (it == outline.end())
        return;
    int now = 3; // as normaliseOutline: a width of nothing is the default
    if (const auto n = numberIn(*it); n && std::isfinite(*n)) {
        // Halves round up, so 2.5 gives 3. What rounds to 0, such as 0.4, keeps the default 3,
        // while -3 is clamped to 1 and 25 to 20.
        const double rounded = std::floor(*n + 0.5);
        if (rounded != 0)
            now = int(std::clamp(rounded, double(outlineWidthMin), double(outlineWidthMax)));
    }
    if (it->is_number() && it->get<double>() == now)
        return;
    r.note("Caixa das legendas: espessura", before(*it, 1, " px"), QStringLiteral("%1 px").arg(now));
    *it = now;
}

void repairShadow(Repairer &r, Json &look)
{
    const auto it = look.find("shadow");
    if (it == look.end() || it->is_boolean())
        return;
    if (const auto n = numberIn(*it); n && (*n == 0 || *n == 1 || *n == 2))
        return;
    r.note("Sombra nas legendas", before(*it), QStringLiteral("Suave (como no PowerPoint)"));
    *it = 1;
}

void repairGrid(Repairer &r, Json &profile)
{
    const auto it = profile.find("grid");
    if (it == profile.end())
        return;
    const auto n = numberIn(*it);
    if (n && std::isfinite(*n) && *n >= -tolerance && *n <= 1 + tolerance)
        return;
    // 1.5 is clamped to 1 and noted as 150 % → 100 %; a value without a usable number becomes 0.5.
    const double now = n && std::isfinite(*n) ? std::clamp(*n, 0.0, 1.0) : 0.5;
    r.note("Opacidade da grelha", before(*it, 100, " %"), numberText(now * 100) + QStringLiteral(" %"));
    *it = now;
}

} // namespace

RepairedProfile repairProfile(const Json &record)
{
    // The argument stays untouched; a record that is not an object becomes an empty one, with no
    // note.
    RepairedProfile out{record.is_object() ? record : Json::object(), {}};
    Json &p = out.profile;
    Repairer r;
    const Json area = defaultArea();
    if (r.group(p, "area", "Área das legendas")) {
        Json &a = p["area"];
        r.range(a, "l", "Margem esquerda", 0, sideMarginMax, area["l"].get<double>());
        r.range(a, "r", "Margem direita", 0, sideMarginMax, area["r"].get<double>());
        r.range(a, "t", "Margem de cima", 0, heightMarginMax, area["t"].get<double>());
        r.range(a, "b", "Margem de baixo", 0, heightMarginMax, area["b"].get<double>());
        r.oneOf(a, "v", "Vadoduzi dentro da área", {"flex-start", "center", "flex-end"}, "center", "Ao centro");
        // Stored as a ratio but shown as a percentage, hence the division of the limits and the
        // factor 100: 3 becomes 2.5 and is noted as 300 % → 250 %.
        r.range(a, "s", "Tamanho da letra", sizeMinPercent / 100, sizeMaxPercent / 100, area["s"].get<double>(), 100);
    }
    if (r.group(p, "look", "Cores")) {
        Json &l = p["look"];
        r.colour(l, "bg", "Cor do fundo", "#000000", false);
        r.colour(l, "fg", "Cor das legendas", "#ffffff", false);
        repairShadow(r, l);
    }
    // A font key is kept only if normaliseFontKey gives it back unchanged.
    if (const auto font = p.find("font");
        font != p.end() && !(font->is_string() && normaliseFontKey(*font).toStdString() == font->get<std::string>())) {
        r.note("Letra", before(*font), letterDisplayName(QStringLiteral("atkinson")));
        *font = "atkinson";
    }
    repairWeight(r, p);
    // A version-1 record's grid is dropped on upgrade: nothing to repair there.
    const auto version = p.find("v");
    // A record with no numeric `v` is treated like an old one, its grid left alone.
    if (version != p.end() && version->is_number() && version->get<double>() >= 2)
        repairGrid(r, p);
    if (r.group(p, "outline", "Caixa das legendas")) {
        Json &o = p["outline"];
        r.colour(o, "color", "Caixa das legendas: cor", "#3fa9f5", true);
        repairOutlineWidth(r, o);
        r.oneOf(o, "style", "Caixa das legendas: linha", {"dashed", "dotted", "solid"}, "dashed", "Tracejada");
    }
    out.repairs = r.repairs;
    return out;
}

} // namespace ombrel::presentation
