#pragma once
// The rehearsal marks of one presentation, written to the marks file beside
// the script after every mark, so nothing marked in a rehearsal waits for
// the end of the show to reach the disk.
#include "files/MarksFile.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <optional>
#include <string_view>

namespace ombrel::app {

class EventLog;
class SettingsStore;

class RehearsalMarks {
public:
    // `scriptRef`: the presented script's file, empty when it has none.
    // Marks that cannot reach their file wait in `store` (may be null) under
    // "marks.pending", keyed by the script's file, until a later write succeeds.
    RehearsalMarks(EventLog &log, SettingsStore *store, QString scriptRef, QString scriptName, qint64 started,
                   std::optional<QString> mode);

    static constexpr std::string_view pendingKey = "marks.pending";

    // A mark toggled in the console; written at once.
    void put(const files::MarkPut &mark);
    // The presentation ends: the session closed and written. The status
    // message for its marks, empty when it has none.
    QString close(qint64 now);

    bool written() const { return m_written; }
    QString marksPath() const { return m_path; }

private:
    void load();
    void write();

    QString storeKey() const { return m_ref.isEmpty() ? m_name : m_ref; }
    void keepPending(bool keep);

    EventLog &m_log;
    SettingsStore *m_store;
    QString m_ref, m_name, m_path, m_fileName;
    qint64 m_started;
    std::optional<QString> m_mode;
    std::optional<Json> m_record;
    bool m_broken = false;
    bool m_written = false;
    bool m_warned = false;
};

} // namespace ombrel::app
