#pragma once
// Writes a show's record to its file away from the interface's thread, so a
// cue never waits for the disk. Only the newest record matters: while one
// write runs, later records replace each other and the last one is written
// next. Each record is written whole and atomically.
#include "files/ShowRecordFile.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <optional>

namespace ombrel::files {

class ShowRecordWriter : public QObject {
    Q_OBJECT
public:
    explicit ShowRecordWriter(QString path, QObject *parent = nullptr);
    // Waits for the write in progress and writes what is still waiting.
    ~ShowRecordWriter() override;

    const QString &path() const { return m_path; }

    // `seq` grows with every call; written() and failed() name the newest
    // record that reached the disk or did not.
    void put(const ShowRecord &record, quint64 seq);
    // Blocks until every record put so far has been tried.
    void flush();

Q_SIGNALS:
    void written(quint64 seq);
    void failed(quint64 seq, const QString &reason);

private:
    void drain();

    const QString m_path;
    QMutex m_mutex;
    std::optional<std::pair<ShowRecord, quint64>> m_next;   // guarded by m_mutex
    bool m_running = false;                                  // guarded by m_mutex
};

} // namespace ombrel::files
