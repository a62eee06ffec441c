#pragma once
#include "shell/EventBus.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel::shell {
struct Native;
}

namespace ombrel::app {

class SettingsStore;
class WindowPlaceKeeper;
class EditorEdition;

// The user-interface layer of the main window; lives as long as its content.
class UiLayer : public QObject {
    Q_OBJECT
public:
    explicit UiLayer(shell::Native &native);
    ~UiLayer() override;

    void start();

    SettingsStore &store() { return *m_store; }
    shell::Native &native() { return m_native; }

    // Where files handed over by the system go (the editor opens them).
    using OpenPaths = std::function<void(const QStringList &)>;
    void setOpenPaths(OpenPaths open) { m_openPaths = std::move(open); }

private:
    void consumeHandedOverFiles();
    void takePendingFiles();
    void restoreAndShow();

    shell::Native &m_native;
    std::unique_ptr<SettingsStore> m_store;
    WindowPlaceKeeper *m_place = nullptr;
    EditorEdition *m_editor = nullptr;
    OpenPaths m_openPaths;
    std::vector<shell::EventBus::ListenerId> m_listeners;
};

} // namespace ombrel::app
