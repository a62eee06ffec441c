/*
 * Keeps named JSON values in one SQLite table and goes on working when the file is locked, damaged
 * or cannot be opened. The constructor opens the file, puts a damaged one aside, or falls back to
 * a store in memory. Later calls first pass ready, which makes the table and checks the pages
 * until that has succeeded once. Corruption met while a statement runs leads to replaceDamaged,
 * which carries the readable rows into a fresh store, and the call gets a second attempt. get
 * notes names it could not read in m_unread, and set refuses those.
 */
#include "services/SettingsStore.h"

#include "services/JsonRead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <map>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace ombrel::app {

namespace {

std::string keyOf(std::string_view name)
{
    std::string key(SettingsStore::prefix);
    key += name;
    return key;
}

// Owns a prepared statement for one scope. A null database or a failed prepare leaves stmt null,
// which callers test through the bool conversion and which sqlite3_finalize accepts.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    Statement(sqlite3 *db, const char *sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
    void bind(int i, const std::string &text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. replaceDamaged relies on it: it
        // passes a char pointer, and the temporary string made from it is gone when bind returns.
        sqlite3_bind_text(stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
};

bool isCorruption(int code)
{
    // Extended result codes keep the primary code in the low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

constexpr const char *createTable = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

QString asidePath(const QString &path)
{
    // The suffix is appended to the path itself, so the file stays in its folder and the rename
    // does not move data.
    QString aside = path + QLatin1String(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Two replacements within a second keep both files.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = aside.section(QLatin1Char('~'), 0, 0) + QLatin1Char('~') + QString::number(n);
    return aside;
}

} // namespace

SettingsStore::SettingsStore(const QString &folder) : m_folder(folder)
{
    // SQLite can create the file but not the folders above it.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    if (openAt(path)) {
        // Set before ready, because ready may go on to replaceDamaged, which renames the file at
        // m_path.
        m_path = path;
        m_persistent = true;
        ready(); // damaged pages are found and dealt with now, not at the first draft
        return;
    }
    // Not a database, or damaged beyond use: keep the bytes for inspection
    // and start a fresh store instead of losing every later setting.
    if (QFile::exists(path)) {
        const QString aside = asidePath(path);
        if (QFile::rename(path, aside)) {
            qWarning("Definições: a base de dados estava danificada e foi posta de lado em %s",
                     qUtf8Printable(aside));
            // Zero rows kept and not complete: on this way nothing is copied out of the old file.
            m_damage = Damage{aside, 0, false};
            if (openAt(path)) {
                m_path = path;
                m_persistent = true;
                ready();
                return;
            }
        }
    }
    qWarning("Definições: não foi possível abrir %s; as definições ficam só em memória",
             qUtf8Printable(path));
    openInMemory();
}

SettingsStore::~SettingsStore() { sqlite3_close(m_db); }

// Values set from here on last only as long as the object. The store counts as ready at once,
// since a new database in memory has no old pages to check.
void SettingsStore::openInMemory() const
{
    sqlite3_close(m_db);
    m_db = nullptr;
    sqlite3_open(":memory:", &m_db);
    exec(createTable);
    m_persistent = false;
    m_ready = true;
}

bool SettingsStore::openAt(const QString &path) const
{
    sqlite3_close(m_db);
    m_db = nullptr;
    m_ready = false;
    const QByteArray file = QFile::encodeName(path);
    // A failed open can still hand back a connection, which has to be closed too.
    if (sqlite3_open_v2(file.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Another process (a second edition, a backup tool) may hold the lock for
    // a moment; wait a little instead of failing at once.
    sqlite3_busy_timeout(m_db, 300);
    // Opening does not yet read the file; this statement is the first to do so, and therefore the
    // place where a file that is no database shows itself.
    const int rc = sqlite3_exec(m_db, createTable, nullptr, nullptr, nullptr);
    if (isCorruption(rc)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Locked or read-only: reads still work when possible, writes fall back,
    // and the table is made at the first call that finds the store free.
    if (rc != SQLITE_OK)
        qWarning("Definições: %s", sqlite3_errmsg(m_db));
    return true;
}

bool SettingsStore::exec(const char *sql) const
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SettingsStore::ready() const
{
    // The page check is not repeated after it has passed; openAt clears the flag for a newly
    // opened file.
    if (m_ready)
        return true;
    if (!m_db)
        return false;
    int rc = sqlite3_exec(m_db, createTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_READONLY) {
        // A damaged page shows only when it is read: look at them all now,
        // while the store is small and nothing has been built on its values.
        Statement q(m_db, "PRAGMA quick_check(1)");
        rc = q ? sqlite3_step(q.stmt) : sqlite3_errcode(m_db);
        // The check yields one row here: "ok" or the first problem found. A problem is turned into
        // SQLITE_CORRUPT so that it takes the same way out as a reported error.
        if (rc == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(q.stmt, 0));
            if (text && std::string_view(text) == "ok") {
                m_ready = true;
                return true;
            }
            rc = SQLITE_CORRUPT;
        }
    }
    if (isCorruption(rc))
        return replaceDamaged();
    return false; // busy: tried again at the next call
}

// Returns true when the rescued rows now live in a new file, false when they are only in memory.
bool SettingsStore::replaceDamaged() const
{
    // What can still be read: a scan from each end of the table stops at the
    // first bad page, and the key index reaches rows past it.
    std::map<std::string, std::string> rows;
    bool complete = true;
    // emplace keeps the first value found for a key, so the overlapping scans add rows without
    // overwriting any. With a bad page in the middle, the first scan brings the rows before it and
    // the second those after it.
    auto scan = [&](const char *sql) {
        Statement q(m_db, sql);
        if (!q) {
            complete = false;
            return;
        }
        int rc;
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
            const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(q.stmt, 0));
            const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(q.stmt, 1));
            if (key && value)
                rows.emplace(key, std::string(value, size_t(sqlite3_column_bytes(q.stmt, 1))));
        }
        if (rc != SQLITE_DONE)
            complete = false;
    };
    scan("SELECT key, value FROM kv");
    scan("SELECT key, value FROM kv ORDER BY rowid DESC");
    {
        Statement keys(m_db, "SELECT key FROM kv ORDER BY key");
        // Starts as an error so that a failed prepare, which skips the loop, also counts as
        // incomplete.
        int rc = SQLITE_ERROR;
        while (keys && (rc = sqlite3_step(keys.stmt)) == SQLITE_ROW) {
            const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(keys.stmt, 0));
            if (!key || rows.count(key))
                continue;
            Statement one(m_db, "SELECT value FROM kv WHERE key = ?1");
            one.bind(1, key);
            if (one && sqlite3_step(one.stmt) == SQLITE_ROW && sqlite3_column_text(one.stmt, 0))
                rows.emplace(key, std::string(reinterpret_cast<const char *>(sqlite3_column_text(one.stmt, 0)),
                                              size_t(sqlite3_column_bytes(one.stmt, 0))));
            else
                complete = false;
        }
        if (rc != SQLITE_DONE)
            complete = false;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
    m_ready = false;

    // The damaged file must leave its path first, or openAt would open it again instead of
    // creating a new one.
    const QString aside = asidePath(m_path);
    bool fresh = !m_path.isEmpty() && QFile::rename(m_path, aside);
    if (fresh) {
        qWarning("Definições: a base de dados tinha páginas danificadas e foi posta de lado em %s",
                 qUtf8Printable(aside));
        fresh = openAt(m_path) && exec(createTable);
    }
    if (!fresh) {
        qWarning("Definições: não foi possível substituir %s danificada; as definições ficam só em memória",
                 qUtf8Printable(m_path));
        openInMemory();
    }
    m_ready = true;
    m_persistent = fresh;
    // The block on writing protected values in the old file; that file has been given up, so its
    // names may be written again.
    m_unread.clear();
    int kept = 0;
    for (const auto &[key, value] : rows) {
        Statement q(m_db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
        q.bind(1, key);
        q.bind(2, value);
        if (q && sqlite3_step(q.stmt) == SQLITE_DONE)
            ++kept;
    }
    // Complete needs both: all scans ran to their end, and each row was written. With 12 rows
    // found and 11 stored, kept is 11 and complete is false.
    m_damage = Damage{fresh ? aside : QString(), kept, complete && kept == int(rows.size())};
    return fresh;
}

// Nothing means the store could not be read. A missing row, a null value or text that is not valid
// JSON gives the fallback instead, which counts as a successful read.
std::optional<Json> SettingsStore::read(std::string_view name, const Json &fallback) const
{
    const std::string key = keyOf(name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready())
            break; // held by another process: one wait per call is enough
        Statement q(m_db, "SELECT value FROM kv WHERE key = ?1");
        int rc = q ? SQLITE_OK : sqlite3_errcode(m_db);
        if (q) {
            q.bind(1, key);
            rc = sqlite3_step(q.stmt);
        }
        // Replaced at most once per call, and only for a file: a second corruption ends the loop.
        if (isCorruption(rc) && attempt == 0 && m_persistent) {
            replaceDamaged();
            continue;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            break;
        if (rc == SQLITE_DONE)
            return fallback;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(q.stmt, 0));
        const int size = sqlite3_column_bytes(q.stmt, 0);
        if (!text)
            return fallback;
        std::optional<Json> value = parseJson(std::string_view(text, std::size_t(size)));
        return value ? std::move(*value) : fallback;
    }
    return std::nullopt;
}

Json SettingsStore::get(std::string_view name, const Json &fallback) const
{
    const std::string key = keyOf(name);
    if (auto value = read(name, fallback)) {
        // A read that works again lifts the block on writing this name.
        m_unread.erase(key);
        return *std::move(value);
    }
    // insert reports whether the name is new, so the warning appears once and not at each get.
    if (m_unread.insert(key).second)
        qWarning("Definições: não foi possível ler %s (%s); não será gravado nesta sessão",
                 key.c_str(), m_db ? sqlite3_errmsg(m_db) : "sem base de dados");
    return fallback;
}

bool SettingsStore::set(std::string_view name, const Json &value)
{
    const std::string key = keyOf(name);
    // The caller of get received a fallback for this name; storing something based on it would
    // overwrite the real value.
    if (m_unread.count(key)) {
        qWarning("Definições: %s não foi gravado: o valor guardado não pôde ser lido e seria perdido",
                 key.c_str());
        return false;
    }
    // Written without indentation. Invalid UTF-8 is replaced by U+FFFD; the default handler would
    // throw.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready())
            break; // held by another process: one wait per call is enough
        Statement q(m_db, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        int rc = q ? SQLITE_OK : sqlite3_errcode(m_db);
        if (q) {
            q.bind(1, key);
            q.bind(2, text);
            rc = sqlite3_step(q.stmt);
        }
        if (rc == SQLITE_DONE)
            return true;
        if (isCorruption(rc) && attempt == 0 && m_persistent) {
            replaceDamaged();
            continue;
        }
        break;
    }
    qWarning("Definições: não foi possível gravar %s: %s", key.c_str(),
             m_db ? sqlite3_errmsg(m_db) : "sem base de dados");
    return false;
}

// Deleting a name that is not stored also ends in SQLITE_DONE and returns true.
bool SettingsStore::remove(std::string_view name)
{
    const std::string key = keyOf(name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready())
            break; // held by another process: one wait per call is enough
        Statement q(m_db, "DELETE FROM kv WHERE key = ?1");
        int rc = q ? SQLITE_OK : sqlite3_errcode(m_db);
        if (q) {
            q.bind(1, key);
            rc = sqlite3_step(q.stmt);
        }
        if (rc == SQLITE_DONE)
            return true;
        if (!(isCorruption(rc) && attempt == 0 && m_persistent))
            break;
        replaceDamaged();
    }
    return false;
}

// Gives the stored names that begin with `start`, without the store's prefix and in key order. An
// empty list means there are none; nothing means the store could not be read to the end.
std::optional<std::vector<std::string>> SettingsStore::names(std::string_view start) const
{
    const std::string from = keyOf(start);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready())
            break; // held by another process: one wait per call is enough
        // A range on the key, so that no character of `start` acts as a pattern.
        Statement q(m_db, "SELECT key FROM kv WHERE key >= ?1 AND substr(key, 1, length(?1)) = ?1 ORDER BY key");
        if (!q)
            break;
        q.bind(1, from);
        std::vector<std::string> out;
        int rc;
        // Each key found begins with the prefix, so skipping that many characters stays inside the
        // string.
        while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
            if (const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(q.stmt, 0)))
                out.emplace_back(key + prefix.size());
        // A list cut short by an error is dropped, not returned as if it were whole.
        if (rc == SQLITE_DONE)
            return out;
        if (!(isCorruption(rc) && attempt == 0 && m_persistent))
            break;
        replaceDamaged();
    }
    return std::nullopt;
}

} // namespace ombrel::app
