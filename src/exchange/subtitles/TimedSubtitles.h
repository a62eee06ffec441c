#pragma once
// A recorded show as timed subtitles for the video of that performance:
// SubRip (.srt) and WebVTT (.vtt).
#include "files/ShowRecordFile.h"
#include "script/Block.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::exchange {

struct TimedCue {
    qint64 start = 0;      // ms on the video's clock
    qint64 end = 0;        // after start
    QStringList lines;     // as projected, markup included
    bool operator==(const TimedCue &) const = default;
};

struct SubtitleTiming {
    // The show's time that becomes 0 on the video's clock; none: the first
    // surtitle with text.
    std::optional<qint64> startMark;
    qint64 offset = 0;     // ms added to every time, either sign
};

// How long the last surtitle of a show that has no end stays on.
constexpr qint64 unendedCueLength = 5000;

// One cue per surtitle with text, ended by whatever came on air next (another
// surtitle, a blank slide, a blackout, the end). Cues that end before the
// video's 0 are dropped; one that straddles it starts at 0.
QList<TimedCue> timedCues(const files::RecordedShow &show, const SubtitleTiming &timing);

// The show as a projection in `lang` would have shown it: each step's lines
// become the translation of the surtitle it put on air, found by its text
// (its 5-by-5 or FOCON number tell apart surtitles of the same text, and
// find one whose text changed since), or nothing when it has none. The show
// itself for the script's own language. `blocks` must carry their numbers.
files::RecordedShow showInLanguage(const files::RecordedShow &show, const script::Blocks &blocks, const QString &lang);

enum class SubtitleFormat { SubRip, WebVtt };

// From a file name's suffix (".srt", ".vtt", any case); none for others.
std::optional<SubtitleFormat> subtitleFormatFor(const QString &fileName);

// UTF-8, numbered from 1, CR LF line ends for SubRip (as players expect) and
// LF for WebVTT; bold and italic as the formats' own tags.
QByteArray subtitleBytes(const QList<TimedCue> &cues, SubtitleFormat format);

// "01:02:03,004" / "01:02:03.004".
QString subtitleTime(qint64 ms, SubtitleFormat format);

} // namespace ombrel::exchange
