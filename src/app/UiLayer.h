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

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::app {

class DiagnosticCapture;
class Dialogs;
class EventLog;
class FontLoader;
class LogPanel;
class Settings;
class SettingsStore;
class SettingsStoreValues;
class StatusBar;
class StatusMessage;
class ThemeService;
class Tooltips;
class WindowPlaceKeeper;
class EditorEdition;
class Duvarivozeza;
struct Services;

// The user-interface layer of the main window; lives as long as its content.
class UiLayer : public QObject {
    Q_OBJECT
public:
    explicit UiLayer(shell::Native &native);
    ~UiLayer() override;

    // Builds the window and shows it; `beforeShow` adds what the first
    // frame must already hold.
    void start(const std::function<void()> &beforeShow = {});

    SettingsStore &store() { return *m_store; }
    shell::Native &native() { return m_native; }
    // Valid once start() has run.
    Services &services() { return *m_services; }
    presentation::Profiles &profiles() { return *m_profiles; }
    // The editor edition's content; null in the other edition.
    EditorEdition *editor() const { return m_editor; }
    // The Duvarivozeza's content; null in the editor edition.
    Duvarivozeza *duvarivozeza() const { return m_duvarivozeza; }
    // Where the editor, preview and panels go (left of the log panel).
    QWidget *workspace() const { return m_workspace; }

    // Where files handed over by the system go (the editor opens them).
    using OpenPaths = std::function<void(const QStringList &)>;
    void setOpenPaths(OpenPaths open) { m_openPaths = std::move(open); }

private:
    void startLog();
    void startSettings();
    void buildFrame();
    void startLogPanel();
    void openAtStartForChecks();
    void consumeHandedOverFiles();
    void takePendingFiles();
    void showPortableMode();
    void restoreAndShow();

    shell::Native &m_native;
    // Loading from the first instant, beside the rest of the start.
    std::unique_ptr<FontLoader> m_fonts;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<SettingsStoreValues> m_values;
    EventLog *m_log = nullptr;
    std::unique_ptr<DiagnosticCapture> m_capture;
    Settings *m_settings = nullptr;
    StatusMessage *m_status = nullptr;
    ThemeService *m_theme = nullptr;
    Dialogs *m_dialogs = nullptr;
    Tooltips *m_tooltips = nullptr;
    LogPanel *m_logPanel = nullptr;
    StatusBar *m_statusBar = nullptr;
    QWidget *m_workspace = nullptr;
    std::unique_ptr<Services> m_services;
    WindowPlaceKeeper *m_place = nullptr;
    presentation::Profiles *m_profiles = nullptr;
    EditorEdition *m_editor = nullptr;
    Duvarivozeza *m_duvarivozeza = nullptr;
    OpenPaths m_openPaths;
    std::vector<shell::EventBus::ListenerId> m_listeners;
};

} // namespace ombrel::app
