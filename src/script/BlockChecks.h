#pragma once
// The checks that need no measuring: unpaired bold/italic markers in a
// surtitle and notes that hang loose from their surtitle.
#include "script/Block.h"

namespace ombrel::script {

QString markupError();
QString looseNoteError();

// Adds the markup error to a `sub` block when one of its text lines has an
// unpaired marker (once per block).
void checkMarkup(Block &block);
// Marks every line of a note block that is not the header as loose.
void markLooseNote(Block &block);

} // namespace ombrel::script
