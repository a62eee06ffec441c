#pragma once
// Configuration mode of the presentation console: the panel in place of the
// step list, the area handles over the live preview, the centring and
// sample buttons under it, the test grid on for the mode and restored after.
#include "presentation/console/config/AreaEditing.h"

#include <QObject>
#include <functional>

class QPushButton;
class QWidget;

namespace ombrel::presentation {
class AreaHandles;
class ConfigPanel;
class ConsoleView;
class Profiles;
}

namespace ombrel::app {

class ConfigMode : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(bool on)> setGrid;
        std::function<void(bool on)> setDebug;
        std::function<void(const QString &message)> status;
        // Asked before closing; answers whether the mode may close.
        std::function<void(std::function<void(bool)> answer)> beforeClose;
        // After opening or closing.
        std::function<void(bool open)> toggled;
        // A working value changed.
        std::function<void()> changed;
        // The profile section's own refresh, after every change.
        std::function<void()> syncSection;
    };
    // `profileSection` heads the panel; `lockBuiltIn` disables the fields and
    // the handles while the built-in profile is active.
    ConfigMode(presentation::ConsoleView &console, presentation::Profiles &profiles, QWidget *profileSection,
               bool lockBuiltIn, Hooks hooks, QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    void open();
    // Runs the before-close check first; refused, the mode stays open.
    void close();
    void toggle() { m_open ? close() : open(); }
    // Shows the current values everywhere.
    void sync();

    presentation::ConfigPanel &panel() { return *m_panel; }
    presentation::AreaHandles &handles() { return *m_handles; }
    void chooseSample(int lines);

private:
    void applyArea(const presentation::Area &area);

    presentation::ConsoleView &m_console;
    presentation::Profiles &m_profiles;
    Hooks m_hooks;
    presentation::ConfigPanel *m_panel = nullptr;
    presentation::AreaHandles *m_handles = nullptr;
    QList<QPushButton *> m_samples;
    QList<QPushButton *> m_centring;
    presentation::GridMemory m_grid;
    bool m_open = false;
    bool m_closing = false;
};

} // namespace ombrel::app
