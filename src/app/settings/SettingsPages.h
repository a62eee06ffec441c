#pragma once
// The settings dialog's pages for driving and serving the show, built each
// time the dialog opens so they show what runs now.
#include "services/widgets/SettingsDialog.h"

#include <vector>

class QLabel;

namespace ombrel::app {

class RemoteControl;
class Settings;
class ShowNetwork;

// "Controlo do espetáculo", and "Rede local" when there is a `network`.
std::vector<SettingsPage> showPages(RemoteControl &remote, ShowNetwork *network, Settings &settings);

// A page's state line, in the error's colour when what it says could not open.
void showFailed(QLabel *label, bool failed);

} // namespace ombrel::app
