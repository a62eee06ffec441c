/*
 * Builds the table of interface colours for one tone and accent, and converts theme and accent
 * choices to and from their keys and display names. Palette::make() fills an array indexed by
 * token from two constant tables: one whose colours depend on the tone alone, and one whose
 * colours depend on the accent too. Later lookups are plain array reads. A new token needs a row
 * in one of the tables, or its colour stays invalid and its name empty.
 */
#include "services/theme/Palette.h"

namespace ombrel::app {

namespace {

// One token whose colour is the same under both accents.
struct Pair {
    Token token;
    // The name a style sheet writes after "@", as expanded by withTokens().
    const char *name;
    // QColor reads eight digits as #AARRGGBB, so the light scrim "#5a1d1c1a" has an alpha of 0x5a,
    // or 90 out of 255.
    const char *light;
    const char *dark;
};

// The interface's own colours; "errbg" onwards are this application's
// choices for shades the palette leaves open.
const Pair base[] = {
    {Token::bg, "bg", "#f4f2ee", "#141312"},
    {Token::panel, "panel", "#ffffff", "#1d1c1a"},
    {Token::fg, "fg", "#1d1c1a", "#ebe7e0"},
    {Token::mut, "mut", "#6d685f", "#a29c92"},
    {Token::line, "line", "#e2ded6", "#33302b"},
    {Token::cmt, "cmt", "#7a5c00", "#e8c55f"},
    {Token::cmtbg, "cmtbg", "#fff5d1", "#2e2711"},
    {Token::hid, "hid", "#9a958c", "#78736b"},
    {Token::note, "note", "#1d5fa6", "#8dbcf2"},
    {Token::notebg, "notebg", "#e4eefa", "#172638"},
    {Token::warn, "warn", "#a34a00", "#ffb36b"},
    {Token::warnbg, "warnbg", "#ffefdc", "#3a2614"},
    {Token::err, "err", "#c62828", "#ff6b6b"},
    {Token::errbg, "errbg", "#fde7e7", "#3a1a1a"},
    {Token::tipbg, "tipbg", "#2b2a27", "#3b3a36"},
    {Token::tipfg, "tipfg", "#f6f4ef", "#f3f1ec"},
    {Token::match, "match", "#ffe58a", "#6b5a12"},
    {Token::selbg, "selbg", "#cddff7", "#2d4a73"},
    {Token::mark, "mark", "#b02f78", "#f08cc8"},
    {Token::logPres, "logPres", "#2e7d4f", "#6fd39a"},
    {Token::logScreen, "logScreen", "#1f63b0", "#79b6f5"},
    {Token::logFile, "logFile", "#7a4fc0", "#bea0f5"},
    {Token::logUpdate, "logUpdate", "#0e7f86", "#5fd0d3"},
    {Token::logApp, "logApp", "#77716a", "#a29c92"},
    {Token::hover, "hover", "#ebe7df", "#2a2825"},
    {Token::control, "control", "#ffffff", "#26241f"},
    {Token::controlLine, "controlLine", "#cdc8be", "#4a463f"},
    {Token::scrim, "scrim", "#5a1d1c1a", "#99000000"},
};

// One token with a colour for each pairing of accent and tone.
struct AccentColours {
    Token token;
    const char *name;
    const char *ombrelLight, *ombrelDark, *carmenLight, *carmenDark;
};

// These tokens do not appear in the table above; make() fills them in a second pass.
const AccentColours accents[] = {
    {Token::acc, "acc", "#6f6b1c", "#cdc977", "#8b1e2d", "#e0798a"},
    {Token::accfg, "accfg", "#ffffff", "#1c1b0b", "#ffffff", "#1b0c0f"},
    {Token::accsoft, "accsoft", "#efeed6", "#33321a", "#f6e6e9", "#3a1d23"},
    {Token::cur, "cur", "#f4f3e3", "#27261a", "#f7e9ec", "#2c1d21"},
    {Token::slideline, "slideline", "#a8a44a", "#c4c067", "#c45a6c", "#e0798a"},
};

} // namespace

// The match is exact and case-sensitive: "Dark" gives Auto.
ThemeChoice themeChoiceFromKey(const QString &key)
{
    if (key == QLatin1String("light"))
        return ThemeChoice::Light;
    if (key == QLatin1String("dark"))
        return ThemeChoice::Dark;
    return ThemeChoice::Auto;
}

// Gives back the keys themeChoiceFromKey() reads, so a choice survives the round trip. These are
// also the values recordTheme() returns.
QString themeChoiceKey(ThemeChoice c)
{
    switch (c) {
    case ThemeChoice::Light: return QStringLiteral("light");
    case ThemeChoice::Dark: return QStringLiteral("dark");
    case ThemeChoice::Auto: break;
    }
    return QStringLiteral("auto");
}

// Text for display; themeChoiceFromKey() does not recognise these names, apart from falling back
// to Auto.
QString themeChoiceName(ThemeChoice c)
{
    switch (c) {
    case ThemeChoice::Light: return QStringLiteral("claro");
    case ThemeChoice::Dark: return QStringLiteral("escuro");
    case ThemeChoice::Auto: break;
    }
    return QStringLiteral("automático");
}

Accent accentFromKey(const QString &key)
{
    return key == QLatin1String("carmen") ? Accent::Carmen : Accent::Ombrel;
}

// Matches the keys of accentFromKey() and the values of recordAccent().
QString accentKey(Accent a) { return a == Accent::Carmen ? QStringLiteral("carmen") : QStringLiteral("ombrel"); }

QString accentName(Accent a)
{
    return a == Accent::Carmen ? QStringLiteral("Bordeaux") : QStringLiteral("Ombrel (verde-azeitona)");
}

Palette Palette::make(Tone tone, Accent accent)
{
    Palette p;
    p.m_tone = tone;
    p.m_accent = accent;
    const bool dark = tone == Tone::Dark;
    // Each row is stored by its token's number, so the order of rows does not matter.
    for (const Pair &c : base)
        p.m_colours[std::size_t(c.token)] = QColor(QLatin1String(dark ? c.dark : c.light));
    for (const AccentColours &c : accents) {
        // Carmen in the dark tone takes "acc" from the fourth colour, "#e0798a"; Ombrel in the
        // light tone takes the first, "#6f6b1c".
        const char *hex = accent == Accent::Carmen ? (dark ? c.carmenDark : c.carmenLight)
                                                   : (dark ? c.ombrelDark : c.ombrelLight);
        p.m_colours[std::size_t(c.token)] = QColor(QLatin1String(hex));
    }
    return p;
}

// App, and a value outside the listed channels, gets the application's log colour.
QColor Palette::channel(LogChannel c) const
{
    switch (c) {
    case LogChannel::Pres: return (*this)[Token::logPres];
    case LogChannel::Screen: return (*this)[Token::logScreen];
    case LogChannel::File: return (*this)[Token::logFile];
    case LogChannel::Update: return (*this)[Token::logUpdate];
    case LogChannel::App: break;
    }
    return (*this)[Token::logApp];
}

// Searches both tables in turn; a token in neither, such as Token::count, gives an empty string.
QString Palette::tokenName(Token t)
{
    for (const Pair &c : base)
        if (c.token == t)
            return QString::fromLatin1(c.name);
    for (const AccentColours &c : accents)
        if (c.token == t)
            return QString::fromLatin1(c.name);
    return {};
}

} // namespace ombrel::app
