#pragma once
#include "services/log/LogEntry.h"

#include <QColor>
#include <QString>
#include <array>

namespace ombrel::app {

// The named colours of the interface. Widgets take their colours from here
// (or from the app-wide style sheet built from them), never hard-coded.
enum class Token {
    bg, panel, fg, mut, line,
    cmt, cmtbg, hid, note, notebg, warn, warnbg, err, errbg,
    tipbg, tipfg, match, selbg, mark,
    logPres, logScreen, logFile, logUpdate, logApp,
    acc, accfg, accsoft, cur, slideline,
    hover, control, controlLine, scrim,
    count
};

enum class Tone { Light, Dark };
enum class Accent { Ombrel, Carmen };

// The theme setting: "auto" follows the system's appearance.
enum class ThemeChoice { Auto, Light, Dark };
ThemeChoice themeChoiceFromKey(const QString &key); // unknown → Auto
QString themeChoiceKey(ThemeChoice choice);
QString themeChoiceName(ThemeChoice choice);        // "automático", "claro", "escuro"
Accent accentFromKey(const QString &key);           // "carmen" → Carmen, anything else → Ombrel
QString accentKey(Accent accent);
QString accentName(Accent accent);                  // "Ombrel (verde-azeitona)", "Bordeaux"

class Palette {
public:
    static Palette make(Tone tone, Accent accent);

    QColor operator[](Token t) const { return m_colours[std::size_t(t)]; }
    Tone tone() const { return m_tone; }
    Accent accent() const { return m_accent; }
    bool dark() const { return m_tone == Tone::Dark; }

    QColor channel(LogChannel c) const;

    static QString tokenName(Token t); // "bg", "logPres", ...

private:
    Tone m_tone = Tone::Light;
    Accent m_accent = Accent::Ombrel;
    std::array<QColor, std::size_t(Token::count)> m_colours;
};

} // namespace ombrel::app
