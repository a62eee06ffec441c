#pragma once
// The rehearsal marks file beside a script: one record of the marks made in
// each presentation, written whole after every change so that a mark made
// during a rehearsal is on disk at once.
#include "script/Result.h"
#include "services/Json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::files {

// "Carmen.ombrel" → "Carmen.marcas"; a final ".txt" or ".ombrel" (any case) goes.
QString marksFileName(const QString &scriptName);

// The record read from a marks file's text; an error names the file.
Result<Json> parseMarks(const QString &fileName, const QByteArray &bytes);
// The record as written: indented by one space, ending with a line feed, `v` 1.
QByteArray marksBytes(Json record);
// A new record for a script.
Json emptyMarks(const QString &scriptName);

// One mark toggled on the step of a presentation.
struct MarkPut {
    QString type;        // "tira+", "split", "joinPrev", "text", "delete"
    qint64 at = 0;
    bool on = true;
    int step = 0;        // in the presentation's full step list
    QString num;         // as the console shows it
    std::optional<int> seq;
    std::optional<int> focon;
    QStringList text;    // the block's lines; ["[TIRA]"] for a TIRA
};

// The session of the presentation started at `from` (ms), created at its
// first mark; a mark on is appended, a mark off removes the session's mark
// of the same step and type. `mode` is the console's mode when it is known.
void putMark(Json &record, qint64 from, const std::optional<QString> &mode, const MarkPut &mark);
// The end of the presentation: `to` set, the session dropped when it holds
// no marks. The number of its marks.
int closeSession(Json &record, qint64 from, qint64 to);

// The session id of a presentation start: an ISO 8601 UTC time with milliseconds.
QString sessionId(qint64 from);

// Merges the sessions of `pending` into `record` (same id: the pending one wins), sorted by `from`.
void mergeMarks(Json &record, const Json &pending);

// "open", "done" or "same"; `when` is kept for a closed state, null for
// "open". False when no mark has the id.
bool setMarkState(Json &record, const QString &markId, const QString &state, qint64 when);
// Drops the session with the id; false when there is none.
bool removeSession(Json &record, const QString &id);
// The session's `version` once the presented text is stored.
void setSessionVersion(Json &record, qint64 from, const QString &version);

// The mark with the id, null when none has it.
const Json *markById(const Json &record, const QString &markId);

struct MarkCounts {
    int open = 0;
    int total = 0;
};
MarkCounts countMarks(const Json &record);

// A text member of a mark or session, empty when absent or of another type.
QString textOf(const Json &object, const char *key);
// A number member, `fallback` when absent or of another type.
qint64 numberOf(const Json &object, const char *key, qint64 fallback = 0);

} // namespace ombrel::files
