#pragma once
// One complete description of the projected picture, sent from the console to
// the projection window after every change: no picture depends on an earlier
// message.
#include "presentation/ProjectionState.h"
#include "presentation/SurtitleText.h"

#include <QString>
#include <optional>

namespace ombrel::presentation {

struct ProjectionMessage {
    TextBlock text;          // the rows on air; ignored in blackout
    // A second language stacked below `text`, in the state's second look;
    // none on an output that shows one language.
    std::optional<TextBlock> second;
    bool black = true;       // show no text at all
    SurtitleLetter letter;
    ProjectionState state;
    QString name;            // the output's name (informative)
    // What the next cue will most likely show, to be laid out ahead of it;
    // none when nothing follows.
    std::optional<TextBlock> next;
    bool operator==(const ProjectionMessage &) const = default;
};

// The rows as markup: one block element holding one line element per row,
// bold and italic runs as elements, &, <, > and " escaped.
QString surtitleMarkup(const TextBlock &text);
// Reads surtitleMarkup's form back; anything else gives what it can.
TextBlock parseSurtitleMarkup(const QString &markup);

} // namespace ombrel::presentation
