#include "services/SettingsStore.h"

#include "services/JsonRead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtGlobal>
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
        sqlite3_bind_text(stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
};

bool isCorruption(int code)
{
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

} // namespace

SettingsStore::SettingsStore(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    if (openAt(path)) {
        m_path = path;
        m_persistent = true;
        return;
    }
    // Not a database, or damaged beyond use: keep the bytes for inspection
    // and start a fresh store instead of losing every later setting.
    if (QFile::exists(path)) {
        const QString aside = path + QLatin1String(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (QFile::rename(path, aside)) {
            qWarning("Definições: a base de dados estava danificada e foi posta de lado em %s",
                     qUtf8Printable(aside));
            if (openAt(path)) {
                m_path = path;
                m_persistent = true;
                return;
            }
        }
    }
    qWarning("Definições: não foi possível abrir %s; as definições ficam só em memória",
             qUtf8Printable(path));
    sqlite3_open(":memory:", &m_db);
    exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

SettingsStore::~SettingsStore() { sqlite3_close(m_db); }

bool SettingsStore::openAt(const QString &path)
{
    sqlite3_close(m_db);
    m_db = nullptr;
    const QByteArray file = QFile::encodeName(path);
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
    int rc = sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (isCorruption(rc)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Locked or read-only: reads still work when possible, writes fall back.
    qWarning("Definições: %s", sqlite3_errmsg(m_db));
    return true;
}

bool SettingsStore::exec(const char *sql) const
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Json SettingsStore::get(std::string_view name, const Json &fallback) const
{
    const std::string key = keyOf(name);
    Statement q(m_db, "SELECT value FROM kv WHERE key = ?1");
    int rc = SQLITE_ERROR;
    if (q) {
        q.bind(1, key);
        rc = sqlite3_step(q.stmt);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (m_unread.insert(key).second)
            qWarning("Definições: não foi possível ler %s (%s); não será gravado nesta sessão",
                     key.c_str(), m_db ? sqlite3_errmsg(m_db) : "sem base de dados");
        return fallback;
    }
    m_unread.erase(key);
    if (rc == SQLITE_DONE)
        return fallback;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(q.stmt, 0));
    const int size = sqlite3_column_bytes(q.stmt, 0);
    if (!text)
        return fallback;
    std::optional<Json> value = parseJson(std::string_view(text, std::size_t(size)));
    return value ? std::move(*value) : fallback;
}

bool SettingsStore::set(std::string_view name, const Json &value)
{
    const std::string key = keyOf(name);
    if (m_unread.count(key)) {
        qWarning("Definições: %s não foi gravado: o valor guardado não pôde ser lido e seria perdido",
                 key.c_str());
        return false;
    }
    Statement q(m_db, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    bool ok = bool(q);
    if (ok) {
        q.bind(1, key);
        q.bind(2, value.dump(-1, ' ', false, Json::error_handler_t::replace));
        ok = sqlite3_step(q.stmt) == SQLITE_DONE;
    }
    if (!ok)
        qWarning("Definições: não foi possível gravar %s: %s", key.c_str(),
                 m_db ? sqlite3_errmsg(m_db) : "sem base de dados");
    return ok;
}

bool SettingsStore::remove(std::string_view name)
{
    Statement q(m_db, "DELETE FROM kv WHERE key = ?1");
    if (!q)
        return false;
    q.bind(1, keyOf(name));
    return sqlite3_step(q.stmt) == SQLITE_DONE;
}

} // namespace ombrel::app
