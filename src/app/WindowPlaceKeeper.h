#pragma once
#include <QObject>
#include <QTimer>

class QWidget;

namespace ombrel::app {

class SettingsStore;

// Restores the main window's stored place at start and records it again
// 400 ms after the last move or resize.
class WindowPlaceKeeper : public QObject {
    Q_OBJECT
public:
    WindowPlaceKeeper(QWidget &window, SettingsStore &store);

    // Puts the window where it was, when a monitor still holds that place.
    void restore();
    // From now on moves and resizes are recorded.
    void startRecording();
    // Reads the window now (normally called by the quiet-time timer).
    void record();

    static constexpr int quietMs = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    SettingsStore &m_store;
    QTimer m_quiet;
    bool m_recording = false;
};

} // namespace ombrel::app
