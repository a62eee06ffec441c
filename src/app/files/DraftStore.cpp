#include "app/files/DraftStore.h"

#include "files/FS.h"
#include "services/JsonRead.h"
#include "services/SettingsStore.h"
#include "shell/ProcessLock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ombrel::files {

namespace {

// The one list every run shared before runs had names of their own.
constexpr std::string_view sharedKey = "drafts";

std::string keyOf(const QString &run)
{
    return run.isEmpty() ? std::string(sharedKey) : std::string(sharedKey) + '.' + run.toStdString();
}

// Runs are named by this program; anything else found in the folder is not
// one of its files and is left alone.
bool validRun(const QString &run)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-z]{1,32}$"));
    return shape.match(run).hasMatch();
}

qint64 newest(const QList<Draft> &drafts)
{
    qint64 t = 0;
    for (const Draft &d : drafts)
        t = std::max(t, d.t);
    return t;
}

// Held by the system for as long as the run lives, so never stale, and taken
// without writing: a QLockFile waited for the disk (an fdatasync) before the
// first window.
std::unique_ptr<shell::ProcessLock> lockFor(const QString &path)
{
    return std::make_unique<shell::ProcessLock>(path);
}

} // namespace

DraftStore::DraftStore(app::SettingsStore &store, QString run)
    : m_store(store), m_folder(store.folder()), m_run(run.isEmpty() ? newRunId() : std::move(run))
{
    m_lock = lockFor(QDir(m_folder).filePath(QStringLiteral("ombrel-drafts-%1.lock").arg(m_run)));
    if (!m_lock->tryLock(0))
        qWarning("Rascunhos: não foi possível marcar esta sessão como ativa em %s", qUtf8Printable(m_folder));
}

DraftStore::~DraftStore() = default;

QString DraftStore::newRunId()
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString id;
    for (int i = 0; i < 10; ++i)
        id += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    return id;
}

QString DraftStore::fallbackPath(const QString &run) const
{
    return QDir(m_folder).filePath(QStringLiteral("ombrel-drafts-%1.json").arg(run));
}

DraftStore::Kept DraftStore::write(const QList<Draft> &drafts, qint64 t)
{
    const QString file = fallbackPath(m_run);
    if (drafts.isEmpty()) {
        // Nothing left to lose: clear what earlier writes left, wherever it is.
        if (m_wroteAny) {
            if (m_store.persistent())
                m_store.remove(keyOf(m_run));
            QFile::remove(file);
        }
        m_kept = Kept::Store;
        m_reason.clear();
        return m_kept;
    }
    m_wroteAny = true;
    const Json list = draftsToJson(drafts, t);
    if (m_store.persistent() && m_store.set(keyOf(m_run), list)) {
        // The store has them again: an older copy beside it would only come
        // back as a second, stale draft.
        if (QFile::exists(file))
            QFile::remove(file);
        m_kept = Kept::Store;
        m_reason.clear();
        return m_kept;
    }
    const Status written = FS::writeBytes(file, QByteArray::fromStdString(
                                                    list.dump(-1, ' ', false, Json::error_handler_t::replace)));
    if (written.ok()) {
        m_kept = Kept::File;
        m_reason.clear();
    } else {
        m_kept = Kept::Nowhere;
        m_reason = written.error();
    }
    return m_kept;
}

DraftStore::Kept DraftStore::probe()
{
    if (m_wroteAny)
        return m_kept; // the last real write tells
    if (m_store.persistent() && m_store.set(keyOf(m_run), Json::array())) {
        m_store.remove(keyOf(m_run));
        m_kept = Kept::Store;
        m_reason.clear();
        return m_kept;
    }
    const QString file = fallbackPath(m_run);
    const Status written = FS::writeBytes(file, QByteArrayLiteral("[]"));
    if (written.ok()) {
        QFile::remove(file);
        m_kept = Kept::File;
        m_reason.clear();
    } else {
        m_kept = Kept::Nowhere;
        m_reason = written.error();
    }
    return m_kept;
}

QList<Draft> DraftStore::readRun(const QString &run, bool inStore, bool inFile) const
{
    QList<Draft> fromStore, fromFile;
    // Read without barring a later write: no list is ever built on another.
    if (inStore)
        fromStore = draftsFromJson(m_store.read(keyOf(run), Json::array()).value_or(Json::array()));
    if (inFile) {
        QFile file(fallbackPath(run));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            fromFile = draftsFromJson(parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())))
                                          .value_or(Json::array()));
        }
    }
    // Both exist when the store took the list back but the file could not be
    // removed: the later write is the one the user last saw.
    return newest(fromFile) > newest(fromStore) ? fromFile : fromStore;
}

QList<Draft> DraftStore::own() const
{
    return readRun(m_run, m_store.persistent(), QFile::exists(fallbackPath(m_run)));
}

DraftStore::LeftOver DraftStore::claimLeftOver()
{
    LeftOver out;
    struct Found {
        bool inStore = false;
        bool inFile = false;
    };
    std::map<QString, Found> runs;
    if (m_store.persistent()) {
        const auto names = m_store.names(sharedKey);
        if (!names)
            out.storeRead = false;
        for (const std::string &name : names.value_or(std::vector<std::string>{})) {
            const QString rest = QString::fromStdString(name.substr(sharedKey.size()));
            if (rest.isEmpty())
                runs[QString()].inStore = true;
            else if (rest.startsWith(QLatin1Char('.')) && validRun(rest.mid(1)))
                runs[rest.mid(1)].inStore = true;
        }
    }
    static const QRegularExpression fileShape(QStringLiteral("^ombrel-drafts-([0-9a-z]{1,32})\\.json$"));
    for (const QString &name : QDir(m_folder).entryList({QStringLiteral("ombrel-drafts-*.json")}, QDir::Files))
        if (const auto m = fileShape.match(name); m.hasMatch())
            runs[m.captured(1)].inFile = true;

    struct Offer {
        qint64 t;
        QList<Draft> drafts;
    };
    QList<Offer> offers;
    for (const auto &[run, found] : runs) {
        if (run == m_run)
            continue;
        // Structured bindings cannot be captured by every compiler (clang 14).
        const QString &named = run;
        if (std::any_of(m_claimed.begin(), m_claimed.end(), [&](const Claim &c) { return c.run == named; }))
            continue;
        std::unique_ptr<shell::ProcessLock> lock;
        if (!run.isEmpty()) {
            lock = lockFor(QDir(m_folder).filePath(QStringLiteral("ombrel-drafts-%1.lock").arg(run)));
            if (!lock->tryLock(0)) {
                if (lock->heldElsewhere())
                    continue; // that editor is still running: its drafts are its own
                lock.reset(); // no lock can be made here: offered all the same
            }
        }
        const QList<Draft> drafts = readRun(run, found.inStore, found.inFile);
        if (drafts.isEmpty())
            continue;
        m_claimed.push_back(Claim{run, std::move(lock), found.inStore});
        offers << Offer{newest(drafts), drafts};
    }
    // Lock files of runs that ended without drafts (a crash with nothing to
    // keep) would only pile up.
    static const QRegularExpression lockShape(QStringLiteral("^ombrel-drafts-([0-9a-z]{1,32})\\.lock$"));
    for (const QString &name : QDir(m_folder).entryList({QStringLiteral("ombrel-drafts-*.lock")}, QDir::Files)) {
        const auto m = lockShape.match(name);
        if (!m.hasMatch() || m.captured(1) == m_run || runs.count(m.captured(1)))
            continue;
        auto lock = lockFor(QDir(m_folder).filePath(name));
        if (lock->tryLock(0))
            lock->unlock(); // gone with the lock
    }
    std::stable_sort(offers.begin(), offers.end(), [](const Offer &a, const Offer &b) { return a.t > b.t; });
    for (const Offer &o : offers)
        out.drafts << o.drafts;
    return out;
}

void DraftStore::dropClaimed()
{
    for (Claim &c : m_claimed) {
        if (c.inStore)
            m_store.remove(keyOf(c.run));
        if (!c.run.isEmpty())
            QFile::remove(fallbackPath(c.run));
        // The lock file goes with the lock.
    }
    m_claimed.clear();
}

} // namespace ombrel::files
