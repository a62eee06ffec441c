/*
 * Ties the stored projection profiles to the running presentation: it runs the profile commands,
 * supplies the configuration panel's profile section and keeps a menu of profiles up to date.
 * Signals from the profiles and the presentation lead to rebuildMenu(), which compares the current
 * names and active profile with those it last drew. A choice in the menu goes through
 * chooseFromMenu(), which asks about pending changes before it loads anything. The console and the
 * configuration mode may be absent at any moment, so each use asks for them afresh and tests the
 * pointer.
 */
#include "app/ProfileConfig.h"

#include "app/ConfigMode.h"
#include "app/ProfileAsks.h"
#include "app/Presenting.h"
#include "editor/actions/ActionTable.h"
#include "presentation/ProfileCommands.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/config/ProfileSection.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace ombrel::app {

using namespace presentation;

ProfileConfig::ProfileConfig(Services &services, Profiles &profiles, const files::FS &fs, Presenting &presenting,
                             editor::ActionTable &actions, QObject *parent)
    : QObject(parent), m_services(services), m_profiles(profiles), m_presenting(presenting), m_actions(actions)
{
    // This callback is the `done` of ProfileAsks. The rebuild is forced because a command may
    // leave the names and the active profile as they were while the checks still need drawing
    // again.
    m_commands = std::make_unique<ProfileCommands>(profiles, profileAsks(services, fs, this, [this] {
        if (ConfigMode *mode = m_presenting.configMode())
            mode->sync();
        if (ConsoleView *console = m_presenting.console()) {
            console->draw(false);
            console->setFocus();
        }
        rebuildMenu(true);
    }));
    Presenting::ConfigOptions options;
    options.makeSection = [this]() -> QWidget * {
        m_section = new ProfileSection(m_profiles, *m_commands);
        return m_section;
    };
    // The section exists only between makeSection and the end of the presentation; outside that
    // time this does nothing.
    options.syncSection = [this] {
        if (m_section)
            m_section->sync();
    };
    options.beforeClose = [this](std::function<void(bool)> answer) {
        m_profiles.confirmProfileChanges(std::move(answer));
    };
    presenting.setConfigOptions(std::move(options));
    // The pointer is dropped here so that a later syncSection cannot reach the section of a
    // presentation that is over.
    connect(&presenting, &Presenting::ended, this, [this] {
        m_section = nullptr;
        rebuildMenu(true);
    });
    connect(&presenting, &Presenting::started, this, [this] { rebuildMenu(true); });
    connect(&profiles, &Profiles::profileMenuChanged, this, [this] { rebuildMenu(); });
    connect(&profiles, &Profiles::profileLoaded, this, [this](const QString &name) {
        if (ConsoleView *console = m_presenting.console())
            console->setProfileName(name);
    });
    connect(&profiles, &Profiles::profileRenamed, this, [this](const QString &name) {
        if (ConsoleView *console = m_presenting.console())
            console->setProfileName(name);
    });
    connect(&presenting, &Presenting::checksChanged, this, [this] { rebuildMenu(); });
}

ProfileConfig::~ProfileConfig() = default;

void ProfileConfig::setMenu(QMenu *menu)
{
    m_menu = menu;
    rebuildMenu(true);
}

void ProfileConfig::rebuildMenu(bool force)
{
    if (!m_menu)
        return;
    const QStringList names = profileListNames(m_profiles.storedNames());
    const QString active = m_profiles.activeName();
    // Qt toggles a checkable item by itself when it is clicked. Clicking the active profile "A"
    // unchecks it although neither the names nor the active name changed, so only `force` brings
    // the check back.
    if (force || names != m_menuNames || active != m_menuActive) {
        m_menu->clear();
        for (const QString &name : names) {
            QAction *item = m_menu->addAction(name);
            item->setCheckable(true);
            item->setChecked(name == active);
            connect(item, &QAction::triggered, this, [this, name] { chooseFromMenu(name); });
        }
        m_menuNames = names;
        m_menuActive = active;
    }
    // Outside the comparison above: the enabling depends on the presenting and test states too,
    // which can change while the list stays the same.
    const editor::MenuState &state = m_actions.state();
    m_menu->setEnabled(profileMenuEnabled(int(names.size()), state.presenting, state.testMode));
}

void ProfileConfig::chooseFromMenu(const QString &name)
{
    const auto redraw = [this] {
        if (ConsoleView *console = m_presenting.console())
            console->draw(false);
    };
    if (name == m_profiles.activeName()) {
        rebuildMenu(true);
        return redraw();
    }
    // The answer may come later, so the name is copied into the callback. On a refusal nothing is
    // loaded, but the menu is still rebuilt to move the check back to the active profile.
    m_profiles.confirmProfileChanges([this, name, redraw](bool go) {
        if (go) {
            m_profiles.loadProfile(name);
            if (ConfigMode *mode = m_presenting.configMode())
                mode->sync();
            if (m_presenting.presenting())
                m_services.status.show(QStringLiteral("Perfil: ") + name);
        }
        rebuildMenu(true);
        redraw();
    });
}

} // namespace ombrel::app
