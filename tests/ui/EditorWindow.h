#pragma once
// The editor edition's main window built in this process on a data folder of
// its own, as the shell builds it at start.
#include "services/Json.h"
#include "services/SettingsStore.h"
#include "app/UiLayer.h"
#include "shell/AppConfig.h"
#include "shell/CommandTable.h"
#include "shell/EventBus.h"
#include "shell/MainWindow.h"
#include "shell/Native.h"

#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

class EditorWindow {
public:
    // `settings`: the stored settings record to start from (null for none).
    explicit EditorWindow(const ombrel::Json &settings = nullptr)
    {
        if (!settings.is_null())
            ombrel::app::SettingsStore(data.path()).set("settings", settings);
        window = std::make_unique<ombrel::shell::MainWindow>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        native = std::make_unique<ombrel::shell::Native>(ombrel::shell::Native{
            config, ombrel::shell::Edition::Vadoduzi, data.path(), commands, events, *window});
        layer = new ombrel::app::UiLayer(*native);
        layer->start();
    }
    ~EditorWindow()
    {
        window.reset();
    }

    QTemporaryDir data;
    ombrel::shell::AppConfig config = ombrel::shell::vadoduziConfig();
    ombrel::shell::CommandTable commands;
    ombrel::shell::EventBus events;
    std::unique_ptr<ombrel::shell::MainWindow> window;
    std::unique_ptr<ombrel::shell::Native> native;
    ombrel::app::UiLayer *layer = nullptr; // a child of the window
};
