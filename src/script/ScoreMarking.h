#pragma once
// Marking the score (recording the 5-by-5 numbers), unmarking it, redoing
// the 5-by-5 numbering and choosing the numbering in use: the state changes
// and the texts the editor shows around them. Asking is the editor's.
#include "script/Anchors.h"
#include "script/Block.h"
#include "script/FileState.h"
#include "script/Result.h"
#include <QDate>

namespace ombrel::script {

struct Confirmation {
    QString question;
    QString explanation;
    QString button;
};

// What to ask before marking or unmarking, by the current state.
Confirmation toggleScoreConfirmation(const FileState &tab);

// Records the numbers (`seq` of `blocks`, computed without a score) unless
// some are recorded already, and sets the meta properties. Gives the status
// message.
QString markScore(FileState &tab, AnchorStore &anchors, const Blocks &blocks, QDate today);
// The recorded numbers stay in use. Gives the status message.
QString unmarkScore(FileState &tab);

// Refused on a marked score (the alert text) or when nothing is recorded
// (the status message, in `statusOnly`).
struct RescoreCheck {
    QString alert;
    QString statusOnly;
    bool allowed() const { return alert.isEmpty() && statusOnly.isEmpty(); }
};
RescoreCheck canRescore(const FileState &tab);
Confirmation rescoreConfirmation();
// Forgets the recorded numbers. Gives the status message.
QString rescore(FileState &tab, AnchorStore &anchors);

// Sets "Numeração" on a tab with FOCON numbers; refused with the status
// message while the score is marked.
Status setNumMode(FileState &tab, NumMode mode);

QString scoreButtonLabel(const FileState &tab);
QString scoreButtonTooltip(const FileState &tab);
QString numModeTooltip(const FileState &tab);

} // namespace ombrel::script
