#pragma once
// One parsed unit of a script: a surtitle, a blank slide, a hidden surtitle
// or a group of notes. Blocks hold no identity between parses; other code
// finds a block again by its start line.
#include "script/Header.h"
#include "script/Translations.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::script {

enum class Kind { Sub, Tira, Hidden, Note };

// "sub", "tira", "hidden", "note": the names used in dumps and stored records.
QString kindName(Kind kind);

struct Block {
    int start = 0;            // first line (from 0)
    int end = 0;              // last line, inclusive
    QStringList raw;          // the lines exactly as they stand
    QStringList text;         // text lines, trailing whitespace removed
    QStringList notes;        // note lines without their prefix
    QList<Translation> translations; // "#[en] …" lines, by language in order of first appearance
    QStringList hid;          // hidden lines without their prefix
    Kind kind = Kind::Note;
    std::optional<HeadFields> head;   // header block only
    QStringList err;          // error messages
    QStringList warn;         // every message: errors first, then warnings
    QList<int> errLines;      // lines to underline as erroneous
    QMap<int, QString> errAt; // message of each such line
    std::optional<int> code;  // FOCON number
    std::optional<int> score; // recorded 5-by-5 number
    std::optional<int> seq;   // 5-by-5 number in effect

    // Surtitles, blank slides and hidden surtitles carry numbers; notes never.
    bool numbered() const { return kind != Kind::Note; }
};

using Blocks = QList<Block>;

// Index of the block holding `line`, or -1 on a blank line or outside all
// blocks. `blocks` must be in text order (as parse gives them).
int blockAt(int line, const Blocks &blocks);
// Index of the last block starting at or before `line`, or -1 above the first.
int blockAtOrAbove(int line, const Blocks &blocks);

} // namespace ombrel::script
