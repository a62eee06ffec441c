#pragma once
// Turns the slides of a presentation back into a script: the hidden cover
// into header fields, the slides into surtitles, [TIRA]s and hidden
// surtitles with their slide number and FOCON number.
#include "exchange/pptx/PptxReader.h"
#include "script/Block.h"
#include "script/Header.h"

#include <QDate>
#include <optional>

namespace ombrel::exchange {

struct ImportItem {
    script::Kind kind = script::Kind::Sub; // Sub, Tira or Hidden
    QStringList lines;
    QStringList notes;
    int score = 0;                         // the slide's position
    std::optional<int> focon;
    QList<script::Translation> translations; // boxes marked with a language, those with text
};

struct ImportResult {
    std::optional<script::HeadFields> head;
    QList<ImportItem> items;
    // A presentation whose every text is in one marked language (an export of
    // one translation): its text becomes the items' own lines. Empty otherwise.
    QString language;
};

ImportResult importResult(QList<ImportedSlide> slides);

// The stored script text (meta lines, header, tags) of an import made on `today`.
QString importScriptText(const ImportResult &result, const QDate &today);

// A slide line as a script text line: one that begins with "#" would be read
// as a note, a hidden line or a number tag, so it is put behind "****" (an
// empty bold pair: the slide shows the same text).
QString textLine(const QString &line);

// "–" back to the "-" the surtitler types: at the start of a line, and after
// white space when a word follows.
QString reverseDashes(const QString &line);

// The cover's header fields from its first lines (markup removed).
script::HeadFields coverFields(const QStringList &lines);

} // namespace ombrel::exchange
