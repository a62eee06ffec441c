#pragma once
#include "services/Json.h"

#include <QString>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;

namespace ombrel::app {

// The persistent key/value store of JSON values, local to the user. Keys are
// "legendas." + name. Reads never fail (a missing or unreadable value gives the
// fallback); a failing write is reported to the diagnostic output and
// otherwise ignored, so the in-memory state of the caller stays in force.
// A key whose read failed with the database busy, locked or broken is not
// written again until a read of it succeeds: the caller built its value from
// the fallback, and writing it would replace the stored one for good.
class SettingsStore {
public:
    // Opens (or creates) the store in `folder`. A file that is not a database
    // is moved aside and a fresh store is created; when even that fails the
    // store works in memory for this run.
    explicit SettingsStore(const QString &folder);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    Json get(std::string_view name, const Json &fallback) const;
    bool set(std::string_view name, const Json &value);
    bool remove(std::string_view name);

    QString filePath() const { return m_path; }
    bool persistent() const { return m_persistent; }

    static constexpr std::string_view prefix = "legendas.";
    static constexpr const char *fileName = "ombrel-settings.sqlite";

private:
    bool openAt(const QString &path);
    bool exec(const char *sql) const;

    QString m_path;
    sqlite3 *m_db = nullptr;
    mutable std::set<std::string> m_unread; // keys whose value could not be read
    bool m_persistent = false;
};

} // namespace ombrel::app
