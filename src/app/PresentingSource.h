#pragma once
// What a presentation presents and what a start carries over its questions:
// shared by the parts of Presenting, not by its users.
#include "app/Presenting.h"
#include "presentation/console/Steps.h"
#include "script/Block.h"
#include "script/FileState.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace ombrel::app {

struct Presenting::Source {
    script::Blocks blocks;
    script::FileState file;
    QString name;
    QString ref;                 // the script's file, empty without one
    QString tabId;               // the presented tab, empty for a file only presented
    std::function<QString()> text;   // the text presented, as a save would write it
    bool fileOnly = false;
    int cursorLine = 0;
    bool configOnly = false;      // the sample surtitles, to configure the projection
    bool keepWindowTitle = false;
};

// What a start carries over the power check's answer and the operator's.
struct Presenting::Start {
    std::unique_ptr<Source> source;
    QList<presentation::Step> all;
    int startStep = 0;
    bool fromCursor = false;
};

} // namespace ombrel::app
