#pragma once
// The rehearsal marks of one presentation: the session opened at its first
// mark, every mark written at once to the script's marks (shared with the
// tabs of the same file), the presented text kept as a version, and the
// session closed at the end of the show.
#include "files/MarksFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace ombrel::app {

class EventLog;
class MarksShelf;

class RehearsalMarks : public QObject {
    Q_OBJECT
public:
    struct Script {
        QString ref;       // the presented script's file, empty without one
        QString name;
        QString tabId;     // the presented tab, empty for a file only presented
        // The text presented, as a save would write it; asked at the first mark.
        std::function<QString()> text;
    };
    RehearsalMarks(EventLog &log, MarksShelf &shelf, Script script, qint64 started, std::optional<QString> mode,
                   QObject *parent = nullptr);

    // A mark toggled in the console; written at once.
    void put(const files::MarkPut &mark);
    // The presentation ends: the session closed and written. The status
    // message for its marks, empty when it has none; `openInTab` adds the
    // way to review them.
    QString close(qint64 now, bool openInTab);

private:
    // Finds or stores the version holding the presented text, off the main thread.
    void recordVersion();

    EventLog &m_log;
    MarksShelf &m_shelf;
    Script m_script;
    qint64 m_started;
    std::optional<QString> m_mode;
    bool m_opened = false;
};

} // namespace ombrel::app
