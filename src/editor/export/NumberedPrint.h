#pragma once
// The numbered list as it is printed: each surtitle a card with its number
// in a narrow column and its text in a thin grey box, a [TIRA] a black box,
// black on white, no card split across pages.
#include "exchange/text/TextExports.h"
#include "script/Result.h"

#include <QList>

class QPagedPaintDevice;

namespace ombrel::editor {

// The cards a printout holds: surtitles and [TIRA]s under the numbering in
// use; hidden surtitles and notes are not printed.
QList<exchange::NumberedItem> printedItems(const script::Blocks &blocks, script::NumMode inUse);

// Paints the cards on `device` (a printer or a PDF writer). Fails when the
// device cannot be painted on, with the reason the surtitler reads.
Status printNumbered(QPagedPaintDevice &device, const QList<exchange::NumberedItem> &items);

} // namespace ombrel::editor
