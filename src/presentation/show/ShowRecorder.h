#pragma once
// The show's record as an output: every change of what the audience sees,
// with its time, goes into the record beside the script as it happens.
// A record that cannot reach its file waits in the application's store, so
// no cue of a performance is ever lost.
#include "files/ShowRecordFile.h"
#include "files/ShowRecordWriter.h"
#include "presentation/show/ShowOutput.h"
#include "services/log/Logger.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace ombrel::presentation {

// Where records wait when their file refuses them; keyed by the record's
// file, or by the script's name for a script that has no file yet.
class RecordShelf {
public:
    virtual ~RecordShelf() = default;
    virtual std::optional<QByteArray> waiting(const QString &key) const = 0;
    virtual void keep(const QString &key, const QByteArray &record) = 0;
    virtual void drop(const QString &key) = 0;
};

class ShowRecorder : public QObject, public ShowOutput {
    Q_OBJECT
public:
    // `scriptPath` empty: a script with no file; its record only waits in
    // `shelf` (which may be null in tests: the record then only lives here).
    ShowRecorder(const QString &scriptPath, const QString &scriptName, RecordShelf *shelf, app::Logger log,
                 QObject *parent = nullptr);
    ~ShowRecorder() override;

    QString name() const override;
    void receive(const ShowState &state) override;
    // The end of the show, `sinceStartNs` after its start.
    void finish(qint64 sinceStartNs);

    const files::ShowRecord &record() const { return m_record; }
    // The record's file; empty without one.
    QString path() const;
    // The cues of this show that are on disk or safely waiting.
    int keptCues() const { return m_kept; }

Q_SIGNALS:
    // `cues` of this show are kept (in the file or in the store).
    void kept(int cues);

private:
    void add(files::RecordedCue cue, qint64 wallMs);
    void written(quint64 seq);
    void refused(quint64 seq, const QString &reason);
    files::RecordedShow &show();
    QString shelfKey() const;

    const QString m_scriptName;
    RecordShelf *m_shelf;
    app::Logger m_log;
    std::unique_ptr<files::ShowRecordWriter> m_writer;
    files::ShowRecord m_record;
    qint64 m_from = -1;            // this show's start; -1 before its first state
    QString m_mode;                // the mode at the start
    bool m_finished = false;
    bool m_waiting = false;        // the record is in the shelf, not (only) in its file
    bool m_told = false;           // the log heard of the failure once
    int m_kept = 0;

    // What the audience saw at the last cue.
    struct Seen {
        bool black = true;
        int allIndex = -1;
        int index = -1;
        TextBlock projected;
    };
    std::optional<Seen> m_seen;
    int m_lastShownIndex = -1;
};

} // namespace ombrel::presentation
