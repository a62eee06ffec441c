/*
 * Keeps a bounded list of entries in memory, oldest first, and mirrors it as one JSON document in
 * the ValueStore. New entries all pass through append(), which stamps them, trims the list, saves
 * now or arms the timer, and then tells the listeners. Saving rewrites the whole list under a
 * CaptureGuard, so warnings from the store do not become entries. start() has to come before other
 * recording, because load() replaces whatever the list holds.
 */
#include "services/log/EventLog.h"

#include "services/ValueStore.h"
#include "services/log/DiagnosticCapture.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

qint64 systemClock() { return QDateTime::currentMSecsSinceEpoch(); }

// Gives {"v": 1, "items": [...]}. load() reads "items" alone and does not look at "v".
Json stored(const std::vector<LogEntry> &entries)
{
    Json items = Json::array();
    for (const LogEntry &e : entries)
        items.push_back(e.toJson());
    Json doc = Json::object();
    doc["v"] = 1;
    doc["items"] = std::move(items);
    return doc;
}

bool ignoredByTable(const LogEntry &e)
{
    // Joined with a line break so that a pattern can match the message or the detail.
    return ignoredByTranslation(e.m + QLatin1Char('\n') + e.d);
}

} // namespace

EventLog::EventLog(ValueStore &store, Clock clock, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock ? std::move(clock) : Clock(&systemClock))
{
    m_session = m_clock();
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &EventLog::saveNow);
}

EventLog::~EventLog()
{
    *m_alive = false;
    // A running timer means there are entries not yet written, and they would be lost with the
    // log.
    if (m_saveTimer.isActive())
        saveNow();
}

void EventLog::load()
{
    // Emptied before reading, so an absent or malformed document leaves an empty log.
    m_entries.clear();
    const Json doc = m_store.get(storeName, nullptr);
    if (!doc.is_object())
        return;
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array())
        return;
    const qint64 oldest = m_clock() - maxAgeMs;
    for (const Json &item : *items) {
        std::optional<LogEntry> e = LogEntry::fromJson(item);
        // An entry stored without a time reads as 0 and so counts as too old. One exactly 14 days
        // old stays.
        if (!e || e->t < oldest || ignoredByTable(*e))
            continue;
        m_entries.push_back(std::move(*e));
    }
    // The oldest are at the front: of 2050 accepted entries the first 50 go.
    if (m_entries.size() > std::size_t(maxEntries))
        m_entries.erase(m_entries.begin(), m_entries.end() - maxEntries);
}

void EventLog::start(const QString &name, const QString &version, const QString &platform)
{
    m_name = name;
    load();
    LogEntry e;
    e.k = LogLevel::Info;
    e.c = LogChannel::App;
    e.m = name + QLatin1Char(' ') + version + QLatin1String(" aberto");
    if (!platform.isEmpty())
        e.m += QLatin1String(" (") + platform + QLatin1Char(')');
    e.x = QStringLiteral("start");
    e.ver = platform.isEmpty() ? version : version + QStringLiteral(" · ") + platform;
    append(std::move(e));
}

void EventLog::finish()
{
    LogEntry e;
    e.m = (m_name.isEmpty() ? QStringLiteral("Ombrel") : m_name) + QLatin1String(" fechado");
    e.x = QStringLiteral("end");
    append(std::move(e));
    // The closing entry is only Info and would otherwise wait for a timer that may not fire before
    // the program ends.
    saveNow();
}

void EventLog::record(LogLevel level, LogChannel channel, const QString &message, const QString &detail,
                      const QString &source, bool summary)
{
    LogEntry e;
    e.k = level;
    e.c = channel;
    e.m = message;
    e.d = detail.left(LogEntry::maxDetail);
    e.src = source;
    e.sum = summary;
    append(std::move(e));
}

void EventLog::append(LogEntry e)
{
    // Time and session are set here, whatever the caller put in them.
    e.t = m_clock();
    e.s = m_session;
    // A copy goes into the list and e stays behind for the listeners. A reference into the list
    // could dangle once a listener records something itself.
    m_entries.push_back(e);
    if (m_entries.size() > std::size_t(maxEntries))
        m_entries.erase(m_entries.begin(), m_entries.end() - maxEntries);
    if (e.k == LogLevel::Error) {
        ++m_errors;
        // Saved before the signal and the listeners run, so trouble in one of them cannot cost the
        // error entry.
        saveNow();
        Q_EMIT errorCountChanged(m_errors);
    } else if (!m_saveTimer.isActive()) {
        // A running timer is not restarted, so a steady stream cannot put off the save: entries at
        // 0 and 1000 ms are both written at 1500 ms.
        m_saveTimer.start();
    }
    // Copied: a listener may unsubscribe (itself or another) while being told.
    const auto listeners = m_listeners;
    for (const auto &s : listeners) {
        try {
            s.listener(e);
        } catch (const std::exception &ex) {
            // Without the guard this warning would become a new entry, which would call the same
            // failing listener again, and so on.
            CaptureGuard quiet;
            qWarning("Registo: um ouvinte falhou: %s", ex.what());
        } catch (...) {
        }
    }
}

void EventLog::fail(LogChannel channel, const QString &context, const ErrorInfo &error)
{
    const Wording w = wordFailure(context, error);
    {
        // The output is for the console; the guard keeps a running capture from recording the
        // failure a second time. Ignored failures are printed too.
        CaptureGuard quiet;
        qWarning().noquote() << context + QLatin1Char(':') << error.detail();
    }
    if (!w.ignored)
        record(w.level, channel, w.message, w.detail);
}

void EventLog::relay(const QString &source, const Json &entry, LogChannel channel)
{
    if (!entry.is_object())
        return;
    auto text = [&entry](const char *key) -> std::optional<QString> {
        auto it = entry.find(key);
        if (it == entry.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const std::optional<QString> message = text("m");
    if (!message)
        return;
    const QString k = text("k").value_or(QString());
    // A missing or unknown level counts as an error here, whereas LogEntry::fromJson falls back to
    // Info.
    const LogLevel level = k == QLatin1String("warn") ? LogLevel::Warn
                           : k == QLatin1String("info") ? LogLevel::Info
                                                        : LogLevel::Error;
    record(level, channel, *message, text("d").value_or(QString()), source);
}

void EventLog::resourceFailed(const QString &address)
{
    record(LogLevel::Warn, LogChannel::App, QStringLiteral("Não foi possível carregar um recurso da app"), address);
}

void EventLog::resetErrorCount()
{
    if (m_errors == 0)
        return;
    m_errors = 0;
    Q_EMIT errorCountChanged(0);
}

void EventLog::clear()
{
    m_entries.clear();
    m_errors = 0;
    Q_EMIT errorCountChanged(0);
    // Sent before the new entry is recorded, so a view that empties itself on this signal still
    // receives "Registo apagado".
    Q_EMIT cleared();
    record(LogLevel::Info, LogChannel::App, QStringLiteral("Registo apagado"));
    saveNow();
}

std::function<void()> EventLog::subscribe(Listener listener)
{
    const quint64 id = m_nextListener++;
    m_listeners.push_back({id, std::move(listener)});
    // The returned function may outlive the log: the weak pointer is then empty and the call does
    // nothing. Ids are not reused, so calling it twice does no harm.
    return [this, id, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            std::erase_if(m_listeners, [id](const Subscription &s) { return s.id == id; });
    };
}

void EventLog::saveNow()
{
    // The whole list is written below, so a pending save has nothing left to do.
    m_saveTimer.stop();
    // The store reports its own failures on the diagnostic output; recording
    // them here would only ask for another write of the same full store.
    CaptureGuard quiet;
    if (m_store.set(storeName, stored(m_entries)))
        return;
    // The store is full: the newest entries matter most.
    if (m_entries.size() > std::size_t(keepOnFullStore))
        m_entries.erase(m_entries.begin(), m_entries.end() - keepOnFullStore);
    m_store.set(storeName, stored(m_entries));
}

} // namespace ombrel::app
