#pragma once
// The Duvarivozeza's head of the configuration panel: its one configuration,
// open, reset and save.
#include <QWidget>
#include <functional>

namespace ombrel::app {

struct ConfigurationActions {
    std::function<void()> open;
    std::function<void()> reset;
    std::function<void()> save;
};

QWidget *configurationSection(ConfigurationActions actions);

} // namespace ombrel::app
