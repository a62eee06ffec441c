#pragma once
// The editor edition's projection configuration: the profile commands with
// the application's dialogs, the panel's profile section, the question before
// leaving configuration mode, and the "Perfil da projeção" menu.
#include <QObject>
#include <QStringList>
#include <memory>

class QMenu;

namespace ombrel::editor {
class ActionTable;
}

namespace ombrel::files {
class FS;
}

namespace ombrel::presentation {
class ProfileCommands;
class ProfileSection;
class Profiles;
}

namespace ombrel::app {

class Presenting;
struct Services;

class ProfileConfig : public QObject {
    Q_OBJECT
public:
    ProfileConfig(Services &services, presentation::Profiles &profiles, const files::FS &fs, Presenting &presenting,
                  editor::ActionTable &actions, QObject *parent = nullptr);
    ~ProfileConfig() override;

    presentation::ProfileCommands &commands() { return *m_commands; }
    // The submenu of "Projeção" that lists the profiles.
    void setMenu(QMenu *menu);
    // Rebuilt when the names or the active one changed, or when `force`.
    void rebuildMenu(bool force = false);

private:
    void chooseFromMenu(const QString &name);

    Services &m_services;
    presentation::Profiles &m_profiles;
    Presenting &m_presenting;
    editor::ActionTable &m_actions;
    std::unique_ptr<presentation::ProfileCommands> m_commands;
    presentation::ProfileSection *m_section = nullptr;
    QMenu *m_menu = nullptr;
    QStringList m_menuNames;
    QString m_menuActive;
};

} // namespace ombrel::app
