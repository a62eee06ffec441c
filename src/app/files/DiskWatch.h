#pragma once
// Notices when another program changed the file of an open tab: a clean tab
// takes the new text, a dirty one asks (once per change on disk).
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

namespace ombrel::files {

class FileSession;

class DiskWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMs = 4000;

    struct Services {
        std::function<void(const QString &)> status;
        // A dangerous action: `ok` is shown as dangerous, cancel is the default.
        std::function<void(const QString &message, const QString &ok, const QString &cancel,
                           std::function<void(bool)> answer)> confirmDanger;
    };
    DiskWatch(FileSession &session, Services services, QObject *parent = nullptr);

    // Every 4 s while the window shows, and at once when it is shown again
    // or gains the focus.
    void setWindowShown(bool shown);
    // One run over the linked tabs; ignored while a run is still going.
    void check();
    // While paused (a presentation runs) nothing is checked and nothing asked.
    void setPaused(bool paused) { m_paused = paused; }

private:
    FileSession &m_session;
    Services m_s;
    bool m_paused = false;
    QTimer m_timer;
    bool m_running = false;
    QSet<QString> m_waiting; // ids of tabs whose question is open
};

} // namespace ombrel::files
