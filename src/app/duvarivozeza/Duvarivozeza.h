#pragma once
// The Duvarivozeza edition: the venue technician's tool. It opens straight
// into the presentation console in configuration mode with the sample
// surtitles on the projector, keeps one configuration on this computer and
// saves it as a file for the surtitling company.
#include <QObject>
#include <memory>

class QWidget;

namespace ombrel::editor {
class ActionTable;
}

namespace ombrel::files {
class FS;
class NativeFileDialogs;
}

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::app {

class ConfigurationFiles;
class Presenting;
class ProjectionScreens;
class SettingsStore;
struct Services;
class UpdateCommands;
class Updater;
struct UpdateSource;

class Duvarivozeza : public QObject {
    Q_OBJECT
public:
    Duvarivozeza(Services &services, presentation::Profiles &profiles, SettingsStore &store, QWidget &window);
    ~Duvarivozeza() override;

    // After the window is shown: the configuration console opens.
    void start();

    Presenting &presenting() { return *m_presenting; }
    ConfigurationFiles &configuration() { return *m_files; }
    editor::ActionTable &actions() { return *m_actions; }
    files::FS &fs() { return *m_fs; }
    // Where "Verificar atualizações…" looks.
    void setUpdates(const UpdateSource &source);

private:
    void buildMenus();
    void askToQuit(std::function<void(bool)> answer);

    Services &m_services;
    presentation::Profiles &m_profiles;
    QWidget &m_window;
    std::unique_ptr<files::NativeFileDialogs> m_fileDialogs;
    std::unique_ptr<files::FS> m_fs;
    editor::ActionTable *m_actions = nullptr;
    Presenting *m_presenting = nullptr;
    ProjectionScreens *m_screens = nullptr;
    ConfigurationFiles *m_files = nullptr;
    Updater *m_updater = nullptr;
    UpdateCommands *m_updates = nullptr;
    bool m_asking = false;
};

} // namespace ombrel::app
