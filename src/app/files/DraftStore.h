#pragma once
// Where the drafts of unsaved work are kept between runs. Each run of the
// editor keeps its own list, so two editors on one data folder never write
// over each other's drafts: in the settings store under "drafts." and the
// run's id, or, while the store refuses writes (held by another process,
// damaged, read-only, full), in a file of its own beside the store. A lock
// file held for the whole run tells the runs still going from those that
// crashed or quit with unsaved work.
#include "files/Drafts.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace ombrel::shell {
class ProcessLock;
}

namespace ombrel::app {
class SettingsStore;
}

namespace ombrel::files {

class DraftStore {
public:
    enum class Kept { Store, File, Nowhere };

    // Beside `store`, in its folder. `run` names this run (base-36); a fresh
    // one when empty.
    explicit DraftStore(app::SettingsStore &store, QString run = {});
    ~DraftStore();
    DraftStore(const DraftStore &) = delete;
    DraftStore &operator=(const DraftStore &) = delete;

    QString run() const { return m_run; }

    // Replaces this run's drafts (an empty list leaves nothing behind). The
    // store is tried at every call, so writes go back to it once it frees up.
    Kept write(const QList<Draft> &drafts, qint64 t);
    // Where the last write went, and why it did not reach the store.
    Kept lastKept() const { return m_kept; }
    QString lastReason() const { return m_reason; }
    // This run's drafts as kept on disk.
    QList<Draft> own() const;

    struct LeftOver {
        QList<Draft> drafts;
        // False while the store cannot be read (held by another process):
        // drafts it holds are not in the list yet.
        bool storeRead = true;
    };
    // Drafts of runs no longer going, newest run first. They are claimed for
    // this run: another editor starting now does not offer them too.
    LeftOver claimLeftOver();
    // Forgets the claimed drafts for good (brought back as tabs, discarded,
    // or replaced by this run's own list).
    void dropClaimed();
    bool hasClaimed() const { return !m_claimed.empty(); }

    // Whether a list written now would be kept, and where; writes nothing
    // that stays.
    Kept probe();

    // "ombrel-drafts-<run>.json" beside the store.
    QString fallbackPath(const QString &run) const;
    static QString newRunId();

private:
    struct Claim {
        QString run;
        std::unique_ptr<shell::ProcessLock> lock;
        bool inStore = false;
    };
    QList<Draft> readRun(const QString &run, bool inStore, bool inFile) const;

    app::SettingsStore &m_store;
    QString m_folder;
    QString m_run;
    std::unique_ptr<shell::ProcessLock> m_lock;
    std::vector<Claim> m_claimed;
    bool m_wroteAny = false;
    Kept m_kept = Kept::Store;
    QString m_reason;
};

} // namespace ombrel::files
