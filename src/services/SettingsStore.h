#pragma once
#include "services/Json.h"

#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
    // Opens (or creates) the store in `folder`. A file that is not a database,
    // or whose pages are damaged, is moved aside and a fresh store is created
    // with every value that could still be read; when even that fails the
    // store works in memory for this run.
    explicit SettingsStore(const QString &folder);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    Json get(std::string_view name, const Json &fallback) const;
    // As get, but none when the value cannot be read now; the key may still
    // be written. For values only this process writes, built on nothing read.
    std::optional<Json> read(std::string_view name, const Json &fallback) const;
    bool set(std::string_view name, const Json &value);
    bool remove(std::string_view name);
    // The names (without the prefix) that start with `start`; none when the
    // store cannot be read now (busy or locked by another process).
    std::optional<std::vector<std::string>> names(std::string_view start) const;

    QString filePath() const { return m_path; }
    // The folder the store was asked to live in, even when it works in memory.
    QString folder() const { return m_folder; }
    bool persistent() const { return m_persistent; }

    // A damaged store replaced during this run.
    struct Damage {
        QString aside;        // where the damaged file was put
        int kept = 0;         // values carried over to the fresh store
        bool complete = false; // every value could be read
    };
    const std::optional<Damage> &damage() const { return m_damage; }

    static constexpr std::string_view prefix = "legendas.";
    static constexpr const char *fileName = "ombrel-settings.sqlite";

private:
    bool openAt(const QString &path) const;
    void openInMemory() const;
    bool exec(const char *sql) const;
    // The table made and the pages checked, once the store can be read; false
    // while another process holds it.
    bool ready() const;
    // Puts the damaged file aside and starts a fresh store holding what could
    // still be read of it. False when no persistent store could be made.
    bool replaceDamaged() const;

    QString m_folder;
    QString m_path;
    mutable sqlite3 *m_db = nullptr;
    mutable std::set<std::string> m_unread; // keys whose value could not be read
    mutable bool m_ready = false;
    mutable bool m_persistent = false;
    mutable std::optional<Damage> m_damage;
};

} // namespace ombrel::app
