#pragma once
// The configuration panel's profile section in the editor edition: the
// active profile, the commands on profiles and the unsaved-changes buttons.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace ombrel::presentation {

class ProfileCommands;
class Profiles;

class ProfileSection : public QWidget {
    Q_OBJECT
public:
    ProfileSection(Profiles &profiles, ProfileCommands &commands, QWidget *parent = nullptr);
    // The list, the buttons enabled for the active profile, "Cancelar
    // alterações" and "Guardar" while the profile has unsaved changes.
    void sync();

private:
    Profiles &m_profiles;
    ProfileCommands &m_commands;
    QStringList m_listed;
    QComboBox *m_list = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_revert = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace ombrel::presentation
