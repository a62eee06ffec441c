/*
 * Carries a Palette over to Qt in two forms: withTokens() replaces "@name" marks in style sheet
 * text with colours, and qtPalette() maps the tokens to the roles of a QPalette.
 */
#include "services/theme/StyleSheet.h"

#include <algorithm>
#include <vector>

namespace ombrel::app {

namespace {

QString cssColour(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    // Alpha is written on the 0 to 255 scale, so the dark scrim "#99000000" becomes "rgba(0, 0, 0,
    // 153)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

QString withTokens(QString css, const Palette &palette)
{
    // Longest names first so "@accfg" is not read as "@acc" + "fg".
    std::vector<std::pair<QString, QString>> names;
    // Relies on tokens being numbered from zero with count last, and on each having a name: an
    // empty one would make every bare "@" a match.
    for (int t = 0; t < int(Token::count); ++t)
        names.emplace_back(QLatin1Char('@') + Palette::tokenName(Token(t)), cssColour(palette[Token(t)]));
    // Names of equal length cannot be prefixes of each other, so their order among themselves does
    // not matter.
    std::sort(names.begin(), names.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // The colours put in contain no "@", so a later pass does not touch them.
    for (const auto &[name, colour] : names)
        css.replace(name, colour);
    return css;
}

QPalette qtPalette(const Palette &p)
{
    QPalette q;
    const auto set = [&q](QPalette::ColorRole role, const QColor &c) { q.setColor(role, c); };
    set(QPalette::Window, p[Token::bg]);
    set(QPalette::WindowText, p[Token::fg]);
    set(QPalette::Base, p[Token::panel]);
    set(QPalette::AlternateBase, p[Token::bg]);
    set(QPalette::Text, p[Token::fg]);
    set(QPalette::Button, p[Token::control]);
    set(QPalette::ButtonText, p[Token::fg]);
    set(QPalette::BrightText, p[Token::err]);
    set(QPalette::Highlight, p[Token::selbg]);
    set(QPalette::HighlightedText, p[Token::fg]);
    set(QPalette::ToolTipBase, p[Token::tipbg]);
    set(QPalette::ToolTipText, p[Token::tipfg]);
    set(QPalette::PlaceholderText, p[Token::mut]);
    set(QPalette::Link, p[Token::acc]);
    set(QPalette::LinkVisited, p[Token::acc]);
    set(QPalette::Light, p[Token::panel]);
    set(QPalette::Midlight, p[Token::line]);
    set(QPalette::Mid, p[Token::controlLine]);
    set(QPalette::Dark, p[Token::mut]);
    set(QPalette::Shadow, p[Token::fg]);
    // Setting a role without a group covers all groups, so these muted colours for disabled
    // widgets must come after the general ones.
    q.setColor(QPalette::Disabled, QPalette::Text, p[Token::mut]);
    q.setColor(QPalette::Disabled, QPalette::WindowText, p[Token::mut]);
    q.setColor(QPalette::Disabled, QPalette::ButtonText, p[Token::mut]);
    return q;
}

} // namespace ombrel::app
