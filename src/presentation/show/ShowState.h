#pragma once
// What is on air, complete in one value: every output draws or records the
// show from the last state it received alone, so one that missed a state is
// right again with the next.
#include "presentation/ProjectionState.h"
#include "presentation/SurtitleText.h"
#include "presentation/console/Steps.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::presentation {

// One language's text of a step: its lines as written and its rows.
struct LanguageText {
    QString lang;
    QStringList lines;
    TextBlock text;
    bool operator==(const LanguageText &) const = default;
};

// One step as the show carries it.
struct ShowStep {
    int index = -1;              // in the steps of the mode; -1: no step
    int allIndex = -1;           // in all steps, whatever the mode (marks and records key on it)
    QString number;              // as the operator and the audience's cue sheets know it; "—" without a step
    std::optional<int> focon;    // the FOCON number, when the script has them
    int num = 0;                 // the 5-by-5 number
    bool tira = false;
    bool frame = false;          // a slide of the PowerPoint frame, no block of its own
    int block = -1;              // the script's block; -1 for frame steps
    QStringList lines;           // the script's lines, markup included
    TextBlock text;              // the rows as the projection lays them out
    // Every language in use that the step has text in: the own text first
    // (the lines and rows above), then each translation in the script's order.
    QList<LanguageText> texts;
    QStringList notes;           // the operator's notes of the step
    bool operator==(const ShowStep &) const = default;
};

// Why the state was sent.
enum class ShowChange {
    Start,     // the show began: the first state
    Go,        // a step went on air
    Blackout,
    Cue,       // the next step moved, or a jump is being typed
    Mode,      // FOCON ⇄ PowerPoint: the steps are renumbered
    Picture,   // the profile, area, letter, look, contours or grid changed
    Test,      // test mode or configuration mode
    Mark,      // a rehearsal mark on the step on air
    Again,     // nothing changed: sent again (an output was added)
};

struct ShowState {
    quint64 seq = 0;             // 1 for the first state, one more for each next
    qint64 sinceStartNs = 0;     // monotonic nanoseconds since the show began
    qint64 startedAtMs = 0;      // the wall clock at the start, ms since 1970 UTC
    ShowChange change = ShowChange::Start;

    ConsoleMode mode = ConsoleMode::Focon;
    bool foconNumbers = false;   // numbers are FOCON's, else 5-by-5
    int count = 0;               // steps in this mode
    QStringList languages;       // the script's languages, its own first

    // The step on air; in blackout the last one shown (index -1 before the first).
    ShowStep onAir;
    // What Enter shows next; index -1 past the end.
    ShowStep next;
    // The audience sees nothing (never in configuration mode).
    bool black = true;
    // The rows on the audience's screen: empty in blackout, the sample
    // surtitle in configuration mode.
    TextBlock projected;
    QString jump;                // digits typed for a jump, before their Enter

    int shown = 0;               // surtitles shown since the start
    int blacks = 0;              // blackouts since the start
    double progress = 0;         // share of the steps reached, 0 to 1
    QString progressText;        // "33,3% · 1 de 3 · faltam 2"

    bool testMode = false;
    bool config = false;         // configuration mode: the sample surtitle on air

    // The picture of the active profile; an output with a profile of its
    // own keeps the contours, grid and their opacity from here.
    QString profile;
    ProjectionState projection;
    SurtitleLetter letter;

    // The operator's words for the numbers, as the console shows them.
    QString liveLabel;           // "No ar", "No ar · TIRA", "Blackout", "Blackout · último"
    QString nextLabel;           // "Próxima legenda" or "Saltar para · Enter"
    QString nextValue;           // the next number, the typed digits, or "fim"
    QString nextPreviewLabel;    // "Próxima legenda" or "Próxima legenda · TIRA"

    bool operator==(const ShowState &) const = default;
};

} // namespace ombrel::presentation
