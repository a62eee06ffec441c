#pragma once
#include <QObject>

class QSocketNotifier;

namespace ombrel::shell {

// On Unix, SIGTERM, SIGINT and SIGHUP (log-out, a service manager, Ctrl+C)
// are the platform asking the application to quit: they become the same quit
// request as the menu's, so unsaved work is asked about, never dropped.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ombrel::shell
