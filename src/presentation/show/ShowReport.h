#pragma once
// What a recorded show was like, for the operator after the curtain: how long
// it ran, how many surtitles it showed, which stayed on longest and shortest,
// the blackouts and the jumps back; as a sentence for the event log and as a
// timeline picture.
#include "files/ShowRecordFile.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace ombrel::presentation {

struct ShowReport {
    struct OnScreen {
        QString num;             // as the console showed it
        qint64 ms = 0;           // how long it stayed on
        int cue = -1;            // index in the show's cues
    };
    qint64 length = 0;           // ms from the start to the end (or the last cue)
    int surtitles = 0;           // cues that put text on screen
    int blackouts = 0;
    int jumpsBack = 0;
    int jumps = 0;               // every jump, back or forward
    std::optional<OnScreen> longest;
    std::optional<OnScreen> shortest;
    bool ended = false;          // the show ended; false when it was cut short
};

ShowReport reportOf(const files::RecordedShow &show);

// "1 h 52 min · 412 legendas · 3 blackouts · 2 saltos para trás · mais longa:
// nº 85 (42 s) · mais curta: nº 12 (0,8 s)".
QString reportSummary(const ShowReport &report);
// "1 h 52 min", "3 min 05 s", "42 s", "0,8 s".
QString lengthText(qint64 ms);

// The cues over the show's time in `area`: a bar per surtitle on screen,
// the blackouts as gaps marked below the axis, the jumps back as marks above
// it, the longest and the shortest surtitle picked out, minutes along the axis.
void paintTimeline(QPainter &painter, const QRectF &area, const files::RecordedShow &show, bool dark = false);

} // namespace ombrel::presentation
