#pragma once
// The differences between an open script and a PowerPoint of the same
// production: header fields, surtitles changed, added or missing, notes and
// slide or FOCON numbers. Free of widgets: the panel lists what this gives.
#include "exchange/pptx/PptxImport.h"
#include "script/Block.h"
#include "script/FileState.h"
#include "script/Header.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::editor {

// Which text of the script a PowerPoint holds: its own (as always), one
// translation alone, or the own text with translations stacked under it.
struct CmpLanguages {
    QString only;          // a presentation in this translation alone
    QStringList stacked;   // the translations stacked on its slides
    bool operator==(const CmpLanguages &) const = default;
};
CmpLanguages cmpLanguagesOf(const exchange::ImportResult &result);

// Script side of a comparison in one translation: the block as it stands,
// written back around the translation that was compared.
struct CmpOwnText {
    script::Kind kind = script::Kind::Sub;
    QStringList lines;                   // text lines, or the hidden lines
    QList<script::Translation> others;   // the translations not compared
    QString lang;                        // the one compared
};

// One surtitle, [TIRA] or hidden surtitle on either side.
struct CmpItem {
    script::Kind kind = script::Kind::Sub;
    QStringList lines;            // none for a [TIRA]; the hidden lines of a hidden one
    QStringList notes;
    QList<script::Translation> translations; // compared with the lines (stacked presentations)
    QList<script::Translation> kept;         // script side: languages the presentation does not hold
    std::optional<CmpOwnText> own;           // script side of a comparison in one translation
    int block = -1;               // script side: index into the blocks
    std::optional<int> score;     // PowerPoint side: its slide
    std::optional<int> focon;     // PowerPoint side: its FOCON number

    // "TIRA", or the kind, ":" and the lines with white space collapsed (then
    // each compared translation, by language).
    QString key() const;
    // "[TIRA]", or "(escondida) " for a hidden one and the lines joined by " / ",
    // then " · [en] " and each compared translation's lines.
    QString text() const;
};

// Every numbered block but hidden [TIRA]s, in text order, with the text of
// the languages the presentation holds. In one translation alone, a surtitle
// without it is a [TIRA] and a hidden one without it is left out, as the
// presentation of that language has them.
QList<CmpItem> scriptItems(const script::Blocks &blocks, const CmpLanguages &languages = {});
QList<CmpItem> pptxItems(const exchange::ImportResult &result);

enum class CmpType { Head, Num, Change, Notes, Add, Remove };

struct CmpDiff {
    CmpType type = CmpType::Change;
    double pos = 0;                // a script line, possibly with a fraction
    QString key;
    // Head
    QString field, label, oldValue, newValue;
    // The items by index: script side, PowerPoint side, and for Add the
    // script item it goes after / for Remove the one before it (-1: none).
    int script = -1;
    int pptx = -1;
    int anchor = -1;
    // Num: only the numbers that differ.
    std::optional<int> oldScore, newScore, oldFocon, newFocon;
};

// The label the panel shows: "Cabeçalho", "Número diferente", "Alterada"…
QString cmpLabel(CmpType type);
// "Título", "Produção", "Ano", "Atos", "Versão", "Local" by field key.
QString headLabel(const QString &field);

struct CmpSides {
    const script::Blocks &blocks;
    const script::FileState &file;
    const QList<CmpItem> &script;
    const std::optional<script::HeadFields> &pptxHead;
    const QList<CmpItem> &pptx;
};

// In position order, ties in the order they were made.
QList<CmpDiff> computeDiffs(const CmpSides &sides);

// Why a PowerPoint seems to belong to another script (titles, acts): empty
// when nothing says so.
QStringList implausibleReasons(const std::optional<script::HeadFields> &scriptHead, const QString &tabName,
                               const std::optional<script::HeadFields> &pptxHead, const QString &pptxName);

// The text an item is written as: its notes as "# " lines, then "[TIRA]",
// "#! " lines, or its lines, then its translation lines. A script item of a
// comparison in one translation writes its own text with `lines` as that
// translation.
QStringList blockTextOf(const CmpItem &item);

// What "Alterada" puts in the script: the PowerPoint's item, keeping what
// the presentation does not hold (the own text under a translation alone,
// the languages it left out).
CmpItem changedItem(const CmpItem &ours, const CmpItem &theirs);

} // namespace ombrel::editor
