#pragma once
#include "services/Json.h"
#include "services/log/FailureWording.h"
#include "services/log/LogEntry.h"
#include "services/log/Logger.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel::app {

class ValueStore;

// The application's own record of what happened, kept across runs under
// "legendas.log" and grouped by run (session). Errors are written at once so
// that they survive a crash; other entries are batched.
class EventLog : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // ms since 1970 UTC

    // The store must outlive the log. The session id is the clock at creation.
    explicit EventLog(ValueStore &store, Clock clock = {}, QObject *parent = nullptr);
    ~EventLog() override;

    // Reads the stored log: anything unreadable counts as empty; entries older
    // than 14 days and entries the translation table ignores are dropped.
    void load();
    // load(), then the opening entry "<name> <version> aberto (<platform>)".
    void start(const QString &name, const QString &version, const QString &platform);
    // The closing entry "<name> fechado", saved at once.
    void finish();

    void record(LogLevel level, LogChannel channel, const QString &message, const QString &detail = {},
                const QString &source = {}, bool summary = false);
    void fail(LogChannel channel, const QString &context, const ErrorInfo &error);
    // An entry {k, m, d} produced by another window; without "m" it is dropped.
    void relay(const QString &source, const Json &entry, LogChannel channel = LogChannel::Screen);
    // A user-interface resource (font, image) that failed to load.
    void resourceFailed(const QString &address);

    Logger logger(LogChannel channel) { return Logger(this, channel); }

    const std::vector<LogEntry> &entries() const { return m_entries; }
    std::vector<LogEntry> items() const { return m_entries; }
    qint64 sessionId() const { return m_session; }
    qint64 now() const { return m_clock(); }
    QString appName() const { return m_name; }

    int errorCount() const { return m_errors; }
    void resetErrorCount();
    // Empties the log, records "Registo apagado" and saves at once.
    void clear();

    // The listener sees every new entry; call the returned function to stop.
    using Listener = std::function<void(const LogEntry &)>;
    std::function<void()> subscribe(Listener listener);

    void saveNow();
    bool savePending() const { return m_saveTimer.isActive(); }

    static constexpr int maxEntries = 2000;
    static constexpr int keepOnFullStore = 1000;
    static constexpr qint64 maxAgeMs = 14LL * 24 * 3600 * 1000;
    static constexpr int saveDelayMs = 1500;
    static constexpr const char *storeName = "log";

Q_SIGNALS:
    void errorCountChanged(int count);
    void cleared();

private:
    void append(LogEntry entry);

    ValueStore &m_store;
    Clock m_clock;
    qint64 m_session = 0;
    QString m_name;
    std::vector<LogEntry> m_entries;
    int m_errors = 0;
    QTimer m_saveTimer;
    struct Subscription {
        quint64 id;
        Listener listener;
    };
    std::vector<Subscription> m_listeners;
    quint64 m_nextListener = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ombrel::app
