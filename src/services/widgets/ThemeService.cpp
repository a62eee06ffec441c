/*
 * Keeps the theme choice, the accent and the system's appearance, and turns them into one Palette.
 * The setters and the system watcher change a field and then call apply(), which rebuilds the
 * palette, hands it to Qt and the style, and emits paletteChanged. Painting code reads the result
 * through currentPalette().
 */
#include "services/widgets/ThemeService.h"

#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/theme/StyleSheet.h"
#include "services/widgets/AppStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <utility>

#if __has_include(<qpa/qplatformtheme.h>) && defined(OMBREL_HAS_GUI_PRIVATE)
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#define OMBREL_PLATFORM_THEME 1
#endif

namespace ombrel::app {

namespace {
// The service constructed last; the destructor clears it only if it still points to itself, so a
// newer service stays in place.
ThemeService *running = nullptr;
}

ThemeService::ThemeService(Settings &settings, StatusMessage *status, QObject *parent)
    : QObject(parent), m_settings(settings), m_status(status)
{
    running = this;
    m_theme = themeChoiceFromKey(settings.theme());
    m_accent = accentFromKey(settings.accent());
    // A non-empty value fixes the appearance: "dark" means dark, anything else light. The probe
    // then stays empty, so theme events are ignored until setSystemProbe gives one.
    const QByteArray forced = qgetenv("OMBREL_APPEARANCE");
    if (forced.isEmpty())
        m_probe = &ThemeService::detectSystemDark;
    m_systemDark = forced.isEmpty() ? detectSystemDark() : forced == "dark";
    if (qApp)
        qApp->installEventFilter(this);
    // Nobody can be connected to paletteChanged yet, so later listeners must read palette() for
    // the first state.
    apply();
}

ThemeService::~ThemeService()
{
    if (running == this)
        running = nullptr;
}

ThemeService *ThemeService::instance() { return running; }

const Palette &currentPalette()
{
    static const Palette fallback = Palette::make(Tone::Light, Accent::Ombrel);
    return running ? running->palette() : fallback;
}

bool ThemeService::detectSystemDark()
{
#ifdef OMBREL_PLATFORM_THEME
    // Dark means a window colour in the lower half of lightness: a grey of 32 is dark, one of 240
    // light. Without a platform palette the answer is light.
    if (const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme())
        if (const QPalette *p = theme->palette(QPlatformTheme::SystemPalette))
            return p->color(QPalette::Window).lightness() < 128;
#endif
    return false;
}

void ThemeService::setSystemDark(bool dark)
{
    if (dark == m_systemDark)
        return;
    // Remembered even under a fixed theme, so that a later switch to "auto" starts from the right
    // appearance.
    m_systemDark = dark;
    if (m_theme == ThemeChoice::Auto)
        apply();
}

bool ThemeService::eventFilter(QObject *watched, QEvent *event)
{
    // The platform announces a change of appearance to each top-level window
    // (and, on some platforms, to the application). Our own palette and style
    // changes send other events, so this cannot loop.
    if (event->type() == QEvent::ThemeChange && m_probe) {
        const bool topLevel = watched == qApp || watched->isWindowType()
                              || (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow());
        // Several windows may announce the same change; setSystemDark ignores the repeats because
        // the value is already equal.
        if (topLevel)
            setSystemDark(m_probe());
    }
    return QObject::eventFilter(watched, event);
}

void ThemeService::setTheme(ThemeChoice theme)
{
    m_theme = theme;
    m_settings.set("theme", themeChoiceKey(theme).toStdString());
    apply();
    if (m_status)
        m_status->show(QStringLiteral("Tema: ") + themeChoiceName(theme));
    Q_EMIT themeChosen(theme);
}

void ThemeService::setAccent(const QString &accent)
{
    m_accent = accentFromKey(accent);
    m_settings.set("accent", accent.toStdString());
    apply();
    Q_EMIT accentChosen(m_accent);
}

void ThemeService::apply()
{
    const bool dark = m_theme == ThemeChoice::Dark || (m_theme == ThemeChoice::Auto && m_systemDark);
    // Replaced before Qt and the style are told, since repainting widgets may read it through
    // currentPalette().
    m_palette = Palette::make(dark ? Tone::Dark : Tone::Light, m_accent);
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setPalette(qtPalette(m_palette));
        // The first call installs the style and a 14 pixel letter; later calls only swap tokens,
        // which keeps the one style object that QApplication owns.
        if (auto *style = qobject_cast<AppStyle *>(QApplication::style())) {
            style->setTokens(m_palette);
        } else {
            QFont letter = QApplication::font();
            letter.setPixelSize(14);
            QApplication::setFont(letter);
            QApplication::setStyle(new AppStyle(m_palette));
        }
    }
    Q_EMIT paletteChanged(m_palette);
}

} // namespace ombrel::app
