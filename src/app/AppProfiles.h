#pragma once
// The projection profiles composed with the application's settings record,
// status message and choice dialog.
#include <memory>

class QLabel;
class QObject;

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::app {

class Dialogs;
class Settings;
class StatusMessage;

// Starts the profiles on the (already migrated) settings record.
presentation::Profiles *startProfiles(Settings &settings, StatusMessage &status, Dialogs &dialogs,
                                      QObject *parent);

// The status bar's "Perfil: …" label, kept up to date.
void followProfileLabel(QLabel &label, presentation::Profiles &profiles);

} // namespace ombrel::app
