#pragma once
// The Duvarivozeza's one configuration: kept on this computer as the profile
// "Configuração", saved as a configuration file for the surtitling company,
// opened again from a file, or reset to the built-in values.
#include "presentation/ProfileFile.h"

#include <QObject>
#include <functional>

namespace ombrel::files {
class FS;
}

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::app {

struct Services;

inline const QString configurationProfileName = QStringLiteral("Configuração");

class ConfigurationFiles : public QObject {
    Q_OBJECT
public:
    // `screen` describes where the projection is seen now; `done` redraws
    // the console after every command.
    ConfigurationFiles(Services &services, presentation::Profiles &profiles, const files::FS &fs,
                       std::function<presentation::ScreenRecord()> screen, std::function<void()> done,
                       QObject *parent = nullptr);

    // Creates "Configuração" with the built-in values when missing, and makes it active.
    void start();
    // Every change is kept at once: the working values become the stored ones.
    void keepChanges();

    void save();
    void open();
    void reset();

private:
    Services &m_services;
    presentation::Profiles &m_profiles;
    const files::FS &m_fs;
    std::function<presentation::ScreenRecord()> m_screen;
    std::function<void()> m_done;
};

} // namespace ombrel::app
