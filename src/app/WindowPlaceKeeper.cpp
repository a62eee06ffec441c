/*
 * Puts the window back where the store says it was and records its place again after it moves,
 * resizes or changes state. Events count only once `startRecording` has run, so calling `restore`
 * before it keeps the restoring moves from being recorded.
 */
#include "app/WindowPlaceKeeper.h"

#include "services/SettingsStore.h"
#include "services/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <nlohmann/json.hpp>

namespace ombrel::app {

WindowPlaceKeeper::WindowPlaceKeeper(QWidget &window, SettingsStore &store)
    : QObject(&window), m_window(window), m_store(store)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &WindowPlaceKeeper::record);
    m_window.installEventFilter(this);
}

void WindowPlaceKeeper::restore()
{
    std::vector<QRect> monitors;
    for (const QScreen *screen : QGuiApplication::screens())
        monitors.push_back(screen->geometry());
    const auto place = restoreOnto(StoredGeometry::fromJson(m_store.get("window", nullptr)), monitors);
    if (!place) {
        const QScreen *screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
        // Without a usable stored place, the window's present geometry is fitted to the available
        // area of its screen.
        const QRect inside = keptInside(m_window.geometry(), screen ? screen->availableGeometry() : QRect());
        m_window.move(inside.topLeft());
        m_window.resize(inside.size());
        return;
    }
    m_window.move(place->position);
    m_window.resize(place->size);
    // Position and size are set first, so leaving the maximised state has a normal place to return
    // to.
    if (place->maximise)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

void WindowPlaceKeeper::startRecording() { m_recording = true; }

void WindowPlaceKeeper::record()
{
    WindowState state;
    // Position with the frame and size without it match what `move` and `resize` expect in
    // `restore`.
    state.outerPosition = m_window.frameGeometry().topLeft();
    state.innerSize = m_window.size();
    state.minimised = m_window.isMinimized();
    state.maximised = m_window.isMaximized();
    state.fullscreen = m_window.isFullScreen();
    if (auto value = recordToStore(state, m_store.get("window", nullptr)))
        m_store.set("window", *value);
}

bool WindowPlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Each event restarts the single-shot timer, so a long drag is stored once, after `quietMs`
    // without further events.
    if (m_recording && watched == &m_window
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize
            || event->type() == QEvent::WindowStateChange))
        m_quiet.start();
    return false;
}

} // namespace ombrel::app
