#pragma once
#include "services/theme/Palette.h"

#include <QObject>
#include <functional>
#include <optional>

namespace ombrel::app {

class Settings;
class StatusMessage;

// Applies the chosen theme and accent to the whole application: Qt's palette
// and the application's style, both built from the palette's tokens. With theme "auto"
// it follows the system's light or dark appearance as it changes.
class ThemeService : public QObject {
    Q_OBJECT
public:
    // Reads theme and accent from the settings and applies them at once, so
    // create it before the window's widgets are built.
    ThemeService(Settings &settings, StatusMessage *status, QObject *parent = nullptr);
    ~ThemeService() override;

    // Stores the theme, applies it, saves and tells "Tema: …".
    void setTheme(ThemeChoice theme);
    // Stores the accent ("carmen", anything else means the olive "ombrel"), applies it and saves.
    void setAccent(const QString &accent);

    ThemeChoice theme() const { return m_theme; }
    Accent accent() const { return m_accent; }
    const Palette &palette() const { return m_palette; }

    // The system's appearance as far as "auto" is concerned. Tests and
    // platforms without a notification set it themselves.
    void setSystemDark(bool dark);
    bool systemDark() const { return m_systemDark; }
    // How the appearance is read again when the platform announces a change
    // (the platform theme's palette unless replaced).
    void setSystemProbe(std::function<bool()> probe) { m_probe = std::move(probe); }

    // The service of this run, for widgets that paint with the palette.
    static ThemeService *instance();

Q_SIGNALS:
    void paletteChanged(const ombrel::app::Palette &palette);
    // For the menu's check items (themeAuto/themeLight/themeDark, accentOmbrel/accentCarmen).
    void themeChosen(ombrel::app::ThemeChoice theme);
    void accentChosen(ombrel::app::Accent accent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    static bool detectSystemDark();

    Settings &m_settings;
    StatusMessage *m_status;
    ThemeChoice m_theme = ThemeChoice::Auto;
    Accent m_accent = Accent::Ombrel;
    bool m_systemDark = false;
    std::function<bool()> m_probe;
    Palette m_palette;
};

// The current palette: the running service's, else the light olive one.
const Palette &currentPalette();

} // namespace ombrel::app
