#pragma once
// The rehearsal marks of the scripts that are open or presented: one record
// per file, shared by every tab of that file, read from the marks file beside
// it and written back after every change. Marks that cannot reach their file
// wait in the application's store until a later write succeeds.
#include "services/Json.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace ombrel::app {

class EventLog;
class SettingsStore;

struct FileMarks {
    QString key;       // the script's file, or "tab:" and the tab's id without one
    QString ref;       // the script's file, empty without one
    QString name;      // the script's name
    std::optional<Json> record;
    bool broken = false;    // the marks file exists but could not be read
    bool pending = false;   // marks not yet in the file
    bool fromDisk = false;  // the record is the file's (read or written by us)

    QString marksName() const;
    // Where the record waits when it cannot be written: the file, or the name.
    QString storeKey() const { return ref.isEmpty() ? name : ref; }
};

class MarksShelf : public QObject {
    Q_OBJECT
public:
    // `status` shows a status message. `store` may be null (nothing waits).
    MarksShelf(EventLog &log, SettingsStore *store, std::function<void(const QString &)> status,
               QObject *parent = nullptr);
    ~MarksShelf() override;

    static constexpr std::string_view pendingKey = "marks.pending";

    static QString keyOf(const QString &ref, const QString &tabId);

    // The marks of a script, read at the first call.
    FileMarks &of(const QString &ref, const QString &name, const QString &tabId);
    FileMarks *find(const QString &key);

    // Reads the marks file again and merges what waits in the store. After
    // a first save (or a save as) `previousKey` names the marks kept so far,
    // which move to the new file.
    FileMarks &load(const QString &ref, const QString &name, const QString &tabId, const QString &previousKey = {});
    // A tab's file was saved: marks still waiting are written now.
    void saved(const QString &ref, const QString &name, const QString &tabId);
    // Marks of a tab that is closed and has no file are dropped with it.
    void forget(const QString &key);

    // Writes the record, or keeps it waiting; false when it waits.
    bool write(FileMarks &marks);
    // Writes and tells the panels.
    bool commit(FileMarks &marks);

Q_SIGNALS:
    void changed(const QString &key);

private:
    void keepWaiting(const FileMarks &marks, bool keep);
    // Reads the marks file into `marks`; false, with the broken flag set, when it cannot be read.
    bool readFile(FileMarks &marks, const QString &path);
    std::optional<Json> waitingFor(const QString &storeKey) const;

    EventLog &m_log;
    SettingsStore *m_store;
    std::function<void(const QString &)> m_status;
    std::map<QString, std::unique_ptr<FileMarks>> m_files;
};

} // namespace ombrel::app
