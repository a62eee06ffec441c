#pragma once
// The projection profile record (JSON) with its defaults, completion, upgrade
// and the normalisations that repair invalid values without a message.
#include "services/Json.h"
#include "presentation/ProjectionState.h"

#include <QString>

namespace ombrel::presentation {

inline const QString builtInProfileName = QStringLiteral("Predefinição");

Json defaultArea();
Json defaultLook();
Json defaultOutline();
// The built-in "Predefinição": Arial 400, bottom band, letters at 90 %.
Json defaultProfile();

// Keys in the order the program writes them: v, area, look, font, weight,
// grid, outline, then `second` only when the record has one, so a profile
// made before a second language could be stacked stays as it was.
Json completeProfile(const Json &record);
// Brings an old record (version 0 or 1) to version 2; version 1 loses `grid`.
Json upgradeProfile(const Json &record);

int normaliseShadow(const Json &value);
double normaliseGridOpacity(const Json &value);
Json normaliseOutline(const Json &value);
// "atkinson", "source" or "arial"; anything else is "atkinson".
QString normaliseFontKey(const Json &value);
// A positive JSON number, else 500.
int normaliseWeight(const Json &value);

// "Atkinson Hyperlegible Next", "Source Sans 3", "Arial" for the keys.
QString letterDisplayName(const QString &key);
// "Normal", "Médio", "Seminegrito" for 400, 500, 600.
QString weightName(int weight);

// Default fields overlaid with the record's (non-numeric values fall back to the defaults).
Area areaFrom(const Json &area);
Json toJson(const Area &area);
Look lookFrom(const Json &look);
Json toJson(const Look &look);
Outline outlineFrom(const Json &outline);
SurtitleLetter letterFrom(const Json &font, const Json &weight);
// {"style": "italic"} or {"style": "colour", "color": "#rrggbb"}; anything
// else reads as italic, an invalid colour as the default one.
SecondLook secondLookFrom(const Json &second);
Json toJson(const SecondLook &second);
Json normaliseSecond(const Json &value);

QString placementKey(Placement v);
QString colourText(const QColor &c); // "#rrggbb"

} // namespace ombrel::presentation
