/*
 * Moves projection profiles between three places: the stored records and active name in the
 * settings, the working keys beside them, and the projection state in memory. start() and
 * loadProfile() copy a profile into the working keys and the state; the setters change the working
 * keys and, except for the letter, the state; snapshotWorkingProfile() gathers the keys into one
 * record for comparing and saving. start() has to run first, since it fills both. After that, a
 * change to the settings goes through writeSettings(), which also starts the delayed check of
 * whether text must be measured again.
 */
#include "presentation/Profiles.h"

#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"

#include <nlohmann/json.hpp>

namespace ombrel::presentation {

namespace {

std::string text(const QString &s) { return s.toStdString(); }

// Gives null for a missing key or a record that is not an object, so callers can read incomplete
// settings without checks of their own. The result is a copy and stays as it was when the record
// is written later.
Json value(const Json &record, const char *key)
{
    if (record.is_object())
        if (auto it = record.find(key); it != record.end())
            return *it;
    return Json();
}

// The working copy has a second language's look only when the profile has
// one, so saving a profile made before it leaves the profile as it was.
void keepSecond(Json &settings, const Json &profile)
{
    if (profile.is_object() && profile.contains("second"))
        settings["projSecond"] = normaliseSecond(profile["second"]);
    else
        settings.erase("projSecond");
}

} // namespace

// host.settings must be set, since settings() calls it unchecked; the other three functions are
// tested before use and may be empty.
Profiles::Profiles(ProfileHost host, QObject *parent)
    : QObject(parent), m_host(std::move(host))
{
    // A further start() puts a waiting check off again: changes at 0, 100 and 200 ms lead to one
    // check, at 450 ms.
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(fitDelayMs);
    connect(&m_fitTimer, &QTimer::timeout, this, &Profiles::checkFit);
}

// Can name a profile that is not stored: the text in the settings is taken as it stands, and only
// a missing or non-string value gives the built-in name.
QString Profiles::activeName() const
{
    const Json name = value(settings(), "profile");
    return name.is_string() ? QString::fromStdString(name.get<std::string>()) : builtInProfileName;
}

QStringList Profiles::storedNames() const
{
    QStringList names;
    const Json profiles = value(settings(), "profiles");
    if (profiles.is_object())
        for (auto it = profiles.begin(); it != profiles.end(); ++it)
            names.append(QString::fromStdString(it.key()));
    return names;
}

// The built-in name never counts as stored, even if the record has such a key. Saving, renaming
// and removing rely on this to leave the built-in profile alone.
bool Profiles::isStored(const QString &name) const
{
    const Json profiles = value(settings(), "profiles");
    return name != builtInProfileName && profiles.is_object() && profiles.contains(text(name));
}

std::optional<Json> Profiles::profileByName(const QString &name) const
{
    if (name == builtInProfileName)
        return defaultProfile();
    // Has to precede the lookup: operator[] on a Json that is not const would add a null entry for
    // an unknown name.
    if (!isStored(name))
        return std::nullopt;
    return settings()["profiles"][text(name)];
}

// Emits no signal and writes nothing to disk; surfaces read projectionState() afterwards.
void Profiles::start()
{
    Json &s = settings();
    // An active name with no stored record gets the default values, while the name itself stays in
    // the settings.
    const Json p = profileByName(activeName()).value_or(defaultProfile());
    s["projArea"] = value(p, "area");
    s["projLook"] = value(p, "look");
    s["subFont"] = value(p, "font");
    s["subW"] = value(p, "weight");
    s["projGrid"] = normaliseGridOpacity(value(p, "grid"));
    s["projOutline"] = normaliseOutline(value(p, "outline"));
    keepSecond(s, p);
    m_state = ProjectionState{};
    m_state.area = areaFrom(value(s, "projArea"));
    m_state.look = lookFrom(value(s, "projLook"));
    m_state.grid = normaliseGridOpacity(value(s, "projGrid"));
    m_state.outline = outlineFrom(value(s, "projOutline"));
    m_state.second = secondLookFrom(value(s, "projSecond"));
    // Counts the present values as measured, so the first check emits fitChanged() only if one of
    // them has changed since.
    m_measuredFor = std::make_tuple(workingArea(), letter().families(), letter().weight);
}

SurtitleLetter Profiles::letter() const
{
    const Json &s = settings();
    const Json weight = value(s, "subW");
    return letterFrom(value(s, "subFont"), weight.is_null() ? Json(500) : weight);
}

Area Profiles::workingArea() const { return areaFrom(value(settings(), "projArea")); }

QString Profiles::statusLabel() const { return QStringLiteral("Perfil: ") + activeName(); }

Json Profiles::snapshotWorkingProfile() const
{
    const Json &s = settings();
    Json working = Json::object();
    // Working key first, profile key second. The contains() test is needed because s is const, and
    // operator[] on a const Json requires the key to exist.
    for (const auto &[from, to] : {std::pair{"projArea", "area"}, {"projLook", "look"},
                                   {"subFont", "font"}, {"subW", "weight"}, {"projGrid", "grid"},
                                   {"projOutline", "outline"}, {"projSecond", "second"}})
        if (s.contains(from))
            working[to] = s[from];
    return completeProfile(working);
}

void Profiles::loadProfile(const QString &name)
{
    // A copy of the record, so the writes below cannot alter it. An unknown name leaves everything
    // as it is.
    const std::optional<Json> p = profileByName(name);
    if (!p)
        return;
    Json &s = settings();
    s["profile"] = text(name);
    s["projArea"] = value(*p, "area");
    s["projLook"] = value(*p, "look");
    s["subFont"] = value(*p, "font");
    s["subW"] = value(*p, "weight");
    s["projGrid"] = normaliseGridOpacity(value(*p, "grid"));
    s["projOutline"] = normaliseOutline(value(*p, "outline"));
    keepSecond(s, *p);
    // Set directly, because updateProjectionState() takes no second look, and before that call, so
    // that its signal already finds the new one.
    m_state.second = secondLookFrom(value(s, "projSecond"));
    Json look = value(*p, "look");
    if (!look.is_object())
        look = Json::object();
    // The look is merged into the current one, so a profile without a shadow field would keep the
    // shadow of the profile before it. Writing the field explicitly prevents that.
    look["shadow"] = normaliseShadow(value(look, "shadow"));
    updateProjectionState(Json{{"area", value(*p, "area")}, {"look", look},
                               {"grid", s["projGrid"]}, {"outline", s["projOutline"]}});
    Q_EMIT letterChanged();
    writeSettings();
    Q_EMIT profileLoaded(name);
}

// Leaves the active name and the working keys alone: a record stored under the active name is not
// shown until loadProfile() runs.
void Profiles::storeProfile(const QString &name, const Json &record)
{
    Json &s = settings();
    if (!s.contains("profiles") || !s["profiles"].is_object())
        s["profiles"] = Json::object();
    s["profiles"][text(name)] = completeProfile(record);
    writeSettings();
}

void Profiles::removeProfile(const QString &name)
{
    if (!isStored(name))
        return;
    settings()["profiles"].erase(text(name));
    writeSettings();
}

// Does nothing for the built-in profile. The caller must pass a name that no other profile has,
// since two entries under one key become one.
void Profiles::renameActive(const QString &name)
{
    const QString old = activeName();
    if (!isStored(old) || name == old)
        return;
    Json &s = settings();
    // The entries are copied across in order, with only the one key exchanged, instead of erasing
    // the old entry and adding a new one.
    Json renamed = Json::object();
    for (auto it = s["profiles"].begin(); it != s["profiles"].end(); ++it)
        renamed[it.key() == text(old) ? text(name) : it.key()] = it.value();
    s["profiles"] = std::move(renamed);
    s["profile"] = text(name);
    writeSettings();
    Q_EMIT profileRenamed(name);
}

// Both sides pass through completeProfile() before their text is compared, so a field merely
// absent from an older stored record does not count as a change by itself. The built-in profile
// never counts as changed.
bool Profiles::profileChanged() const
{
    const QString name = activeName();
    if (!isStored(name))
        return false;
    return snapshotWorkingProfile().dump() != completeProfile(*profileByName(name)).dump();
}

void Profiles::saveProfile()
{
    const QString name = activeName();
    if (!isStored(name))
        return;
    settings()["profiles"][text(name)] = snapshotWorkingProfile();
    writeSettings();
    Q_EMIT profileSaved(name);
    if (m_host.status)
        m_host.status(QStringLiteral("Perfil \"%1\" guardado").arg(name));
}

void Profiles::revertProfile()
{
    const QString name = activeName();
    loadProfile(name);
    if (m_host.status)
        m_host.status(QStringLiteral("Alterações ao perfil \"%1\" canceladas").arg(name));
}

// done() runs at once when nothing has changed or there is no dialog to ask with; in the latter
// case changes are neither saved nor dropped. Otherwise it runs from the dialog's answer, so this
// object must still exist then.
void Profiles::confirmProfileChanges(std::function<void(bool)> done)
{
    if (!profileChanged() || !m_host.choose) {
        done(true);
        return;
    }
    const QString message =
        QStringLiteral("O perfil \"%1\" tem alterações por guardar. Guardar?").arg(activeName());
    m_host.choose(message, {QStringLiteral("Não guardar"), QStringLiteral("Guardar")},
                  [this, done = std::move(done)](int chosen) {
                      // The indexes follow the button order above. Saving or reverting comes
                      // before done(), because the caller may load another profile there and
                      // overwrite the working keys. Cancelling (-1) changes nothing and answers
                      // false.
                      if (chosen == 1)
                          saveProfile();
                      else if (chosen == 0)
                          revertProfile();
                      done(chosen == 0 || chosen == 1);
                  });
}

// Changes only the state in memory, so callers store the working keys themselves. A partial look
// holding just "shadow" keeps the other look fields; an area or look that is not an object changes
// none. The signal goes out even when the values are the same.
void Profiles::updateProjectionState(const Json &partial)
{
    if (partial.contains("area")) {
        Json area = toJson(m_state.area);
        if (partial["area"].is_object())
            for (auto it = partial["area"].begin(); it != partial["area"].end(); ++it)
                area[it.key()] = it.value();
        m_state.area = areaFrom(area);
    }
    if (partial.contains("look")) {
        Json look = toJson(m_state.look);
        if (partial["look"].is_object())
            for (auto it = partial["look"].begin(); it != partial["look"].end(); ++it)
                look[it.key()] = it.value();
        m_state.look = lookFrom(look);
    }
    // A value that is not a boolean is ignored, whereas grid and outline below are normalised
    // whatever their type.
    if (partial.contains("debug") && partial["debug"].is_boolean())
        m_state.debug = partial["debug"].get<bool>();
    if (partial.contains("test") && partial["test"].is_boolean())
        m_state.test = partial["test"].get<bool>();
    if (partial.contains("grid"))
        m_state.grid = normaliseGridOpacity(partial["grid"]);
    if (partial.contains("outline"))
        m_state.outline = outlineFrom(partial["outline"]);
    Q_EMIT projectionStateChanged();
}

void Profiles::setWorkingArea(const Area &area)
{
    const Json json = toJson(area);
    settings()["projArea"] = json;
    updateProjectionState(Json{{"area", json}});
    writeSettings();
}

void Profiles::setWorkingLook(const Look &look)
{
    const Json json = toJson(look);
    settings()["projLook"] = json;
    updateProjectionState(Json{{"look", json}});
    writeSettings();
}

// The projection state holds no letter, so surfaces learn of this through letterChanged() and then
// ask letter().
void Profiles::setWorkingLetter(const SurtitleLetter &letter)
{
    settings()["subFont"] = text(letter.key);
    settings()["subW"] = letter.weight;
    Q_EMIT letterChanged();
    writeSettings();
}

void Profiles::setWorkingOutline(const Outline &outline)
{
    Json json = Json::object();
    json["color"] = colourText(outline.color).toStdString();
    json["width"] = outline.width;
    json["style"] = outline.style == LineStyle::Solid ? "solid" : outline.style == LineStyle::Dotted ? "dotted" : "dashed";
    // Normalised before both uses, so the settings and the projection state receive the same
    // outline.
    json = normaliseOutline(json);
    settings()["projOutline"] = json;
    updateProjectionState(Json{{"outline", json}});
    writeSettings();
}

// Creates projSecond if the profile had none, and from then on the snapshot includes it.
void Profiles::setWorkingSecond(const SecondLook &second)
{
    settings()["projSecond"] = toJson(second);
    m_state.second = second;
    Q_EMIT projectionStateChanged();
    writeSettings();
}

void Profiles::endPresentation()
{
    updateProjectionState(Json{{"debug", false}, {"test", false}});
}

// The signals go out even if the host has no writer.
void Profiles::writeSettings()
{
    if (m_host.writeSettings)
        m_host.writeSettings();
    m_fitTimer.start();
    Q_EMIT profileMenuChanged();
    Q_EMIT statusLabelChanged(statusLabel());
}

// Look, outline and grid are not part of the key, so changing them asks for no new measuring. A
// value changed and put back within the delay emits nothing either.
void Profiles::checkFit()
{
    auto key = std::make_tuple(workingArea(), letter().families(), letter().weight);
    if (m_measuredFor == key)
        return;
    m_measuredFor = std::move(key);
    Q_EMIT fitChanged();
}

// Emits without checkFit(), whose key is unchanged when the same family gets other glyphs. The
// cache goes first, so that listeners measure afresh.
void Profiles::fontsLoaded()
{
    measuringBox().resetFitCache();
    Q_EMIT fitChanged();
}

} // namespace ombrel::presentation
