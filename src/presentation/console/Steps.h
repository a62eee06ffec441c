#pragma once
// The steps of a presentation: the slides of the exported presentation in
// slide order, frame slides included, hidden ones and empty slots left out.
#include "script/Block.h"
#include "script/FileState.h"
#include "script/Translations.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace ombrel::presentation {

struct Step {
    bool tira = false;
    bool frame = false;            // an opening or closing slide with no block of its own
    QStringList lines;
    int num = 0;                   // slide number in the 5-by-5 placement
    std::optional<int> focon;
    QStringList notes;
    bool tiraAfter = false;        // the next surtitle or [TIRA] after its block is a [TIRA]
    QList<script::Translation> translations; // the block's, for a surtitle
    QStringList err;               // the block's errors without their trailing explanation
    int block = -1;                // index of the source block; -1 for frame steps
};

enum class ConsoleMode { Focon, Ppt };

QList<Step> buildSteps(const script::Blocks &blocks, const script::FileState &file);
// The steps of `mode`: all in "ppt"; in "focon" the surtitles only.
QList<int> stepsOf(const QList<Step> &all, ConsoleMode mode);
// Whether any step comes from a surtitle block.
bool hasSurtitles(const QList<Step> &all);

} // namespace ombrel::presentation
