#pragma once
// One open script: its file state, its document with undo history and
// anchors, and the blocks of the last refresh.
#include "editor/text/EditorDocument.h"
#include "editor/workspace/DocAnchorStore.h"
#include "editor/workspace/DocText.h"
#include "editor/workspace/NumberMargin.h"
#include "script/Block.h"
#include "script/BlockCache.h"
#include "script/FileState.h"
#include "script/ScriptText.h"
#include "script/TranslationRecord.h"

#include <QString>
#include <array>
#include <memory>

namespace ombrel::editor {

class LegendasHighlighter;

// The numbers the lines of a reference text carried (its tags), by number sort.
using ReferenceNumbers = std::array<QList<script::LineNumber>, 2>;

struct Tab {
    QString id;                 // base-36, matches drafts
    QString handle;             // the linked file, empty when none
    script::FileState file;
    std::unique_ptr<EditorDocument> doc;
    std::unique_ptr<DocAnchorStore> anchors;
    DocText *text = nullptr;    // the document's text, kept up to date; owned by the document
    LegendasHighlighter *highlighter = nullptr;   // owned by the document
    script::Blocks blocks;
    script::BlockCache blockCache; // the last refresh's work on each block, reused by the next
    NumberMarkers numberMarkers;   // the number margin's markers as the last refresh made them
    bool welcome = false;
    QString base, openBase;     // what the change margin compares with
    QString baseLabel;          // the name of `base` when it is not the text as opened
    ReferenceNumbers baseNumbers, openBaseNumbers;
    int gen = -1;               // generation counted as unchanged; -1 never
    QString suggest;            // where the first save of a converted script proposes to go
    qint64 mtime = 0;           // the linked file's modification time as last read or written (ms)
    script::TranslationRecord translationRecord;   // for "Tradução por atualizar"
    QList<int> staleBlocks;     // surtitles (block indexes) whose translations await their text, at the last refresh
    QString languageView;       // the one language shown with the own text; empty for all
    bool folded = false;        // some lines are folded away by the language view

    // numDirty, a changed meta section, or text changed since `gen`.
    bool isDirty() const;
};

struct NewDocOptions {
    QString name;                     // "Sem título.ombrel" when empty
    std::optional<QString> text;      // none: a fresh script (header template)
    QString handle;
    QString eol = QStringLiteral("\r\n");
    bool bom = false;
    bool welcome = false;
    bool dirty = false;
    std::optional<bool> autoName;
};

QString newTabId();

} // namespace ombrel::editor
