#pragma once
// The record of every presentation of a script, kept beside it: each change
// of what was on air with its time from the start of the show, so that a
// performance's video can be given timed subtitles afterwards. Written whole
// after every cue, so a crash keeps everything up to the last one.
#include "script/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::files {

// One change of what the audience sees.
struct RecordedCue {
    enum class Kind {
        Show,    // a step on air; a blank step (a TIRA) has no lines
        Black,   // blackout: nothing on screen
        End,     // the presentation ended
    };
    Kind kind = Kind::Show;
    qint64 at = 0;               // ms since the show began, from a monotonic clock
    int step = -1;               // in the presentation's full step list
    QString num;                 // as the console shows it
    std::optional<int> focon;
    std::optional<int> seq;
    QStringList lines;           // the step's lines as written, markup included
    bool jump = false;           // reached by a jump, not by the next-step key
    bool operator==(const RecordedCue &) const = default;
};

struct RecordedShow {
    qint64 from = 0;             // wall clock at the start, ms since 1970
    qint64 to = 0;               // wall clock of the last cue
    QString mode;                // "focon" or "ppt"; empty when unknown
    QList<RecordedCue> cues;
    bool operator==(const RecordedShow &) const = default;
    QString id() const;          // the start as an ISO 8601 UTC time with milliseconds
    bool ended() const { return !cues.isEmpty() && cues.last().kind == RecordedCue::Kind::End; }
    qint64 length() const { return cues.isEmpty() ? 0 : cues.last().at; }
};

struct ShowRecord {
    QString file;                // the script's file name when the record was made
    QList<RecordedShow> shows;   // in order of their start
    bool operator==(const ShowRecord &) const = default;
};

// "Carmen.ombrel" → "Carmen.registo"; a final ".txt" or ".ombrel" (any case) goes.
QString showRecordFileName(const QString &scriptName);

// An error names the file.
Result<ShowRecord> parseShowRecord(const QString &fileName, const QByteArray &bytes);
// Indented by one space, ending with a line feed.
QByteArray showRecordBytes(const ShowRecord &record);

// The show started at `from`, appended when the record has none.
RecordedShow &showStartedAt(ShowRecord &record, qint64 from, const QString &mode);

} // namespace ombrel::files
