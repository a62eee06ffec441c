#pragma once
// The final text, the numbered list (text and Word) and the export names.
#include "script/Block.h"
#include "script/FileState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::exchange {

// The blocks as a projection in `lang` shows them: each surtitle's lines are
// its translation, none when it has none. The blocks themselves for the
// script's own language (or an empty `lang`).
script::Blocks blocksInLanguage(const script::Blocks &blocks, const QString &lang);

// The languages an export may choose among, own first: none for a script
// without translation lines (its exports stay as they always were).
QStringList exportLanguages(const script::Blocks &blocks);

// "Carmen_I" -> "Carmen_I_en": the base name of an export in one language.
QString languageBaseName(const QString &base, const QString &lang);

// What the audience reads: surtitles without markup and [TIRA]s, one empty
// line between them; "\n" line ends, no final line end. A surtitle without
// lines (no translation) gives nothing.
QString finalText(const script::Blocks &blocks);

struct NumberedItem {
    QString num;        // "–" when the block has none in the numbering
    QStringList lines;  // text lines with markup, or "[TIRA]"
};

// Blocks must carry their numbers (FOCON `code`, 5-by-5 `seq`).
QList<NumberedItem> numberedItems(const script::Blocks &blocks, script::NumMode numbering, bool withTira);

// Each number on its line above the surtitle without markup; "\n" line ends.
QString numberedText(const QList<NumberedItem> &items);

// The Word document of the numbered list, bold and italic as runs.
QByteArray numberedDocx(const QList<NumberedItem> &items, const QString &title, const QDateTime &stamp);

// The bytes written for a text export: the tab's line ends and byte-order
// mark, one final line end.
QByteArray textExportBytes(const QString &text, const script::FileState &tab);

// "Carmen_I_PROVISORIO.ombrel" -> "Carmen_I": the name the exports add
// "_FINAL.txt", "_NUMERADO.txt", ".pptx" to.
QString exportBaseName(const QString &tabName);

// The tab's name without ".txt" or ".ombrel" (the Word document's title).
QString withoutScriptExtension(const QString &tabName);

} // namespace ombrel::exchange
