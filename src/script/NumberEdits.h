#pragma once
// The texts and rules of changing a block's number by hand and of going to a
// surtitle by number. Dialogs belong to the editor; these decide what they
// say and what an answer means.
#include "script/Anchors.h"
#include "script/Block.h"
#include "script/FileState.h"
#include "script/Result.h"
#include <optional>

namespace ombrel::script {

// Which numbers a hand edit changes. Automatic: 5-by-5 when they are in use
// and recorded, else FOCON. Fails with the status message when 5-by-5
// numbers are still computed.
enum class EditSort { Automatic, Focon, Seq };
Result<NumSort> editSort(EditSort asked, const FileState &tab);

// The numbers of the previous and next blocks that have a number of `sort`.
struct NumberBounds {
    std::optional<int> lower;
    std::optional<int> upper;
};
NumberBounds numberBounds(const Blocks &blocks, int index, NumSort sort);
// "maior que 15 e menor que 20"; empty without bounds.
QString boundsText(const NumberBounds &bounds);

// "[TIRA]", or the first text or hidden line, cut to 40 characters.
QString blockLabel(const Block &block);

// "Número da legenda «…» (agora 15; maior que 10 e menor que 20):"
QString editNumberPrompt(const Block &block, NumSort sort, const FileState &tab, const NumberBounds &bounds);

// The typed number: digits only, no sign or leading zeros (whitespace around
// allowed), strictly within the bounds. Fails with the alert text.
Result<int> readEditedNumber(const QString &answer, const NumberBounds &bounds);

QString numberChangedMessage(int number);

// Going to a surtitle by number.
QString gotoPrompt(const FileState &tab);
// A decimal integer read from the start of the answer (whitespace and sign
// allowed, the rest ignored); none when no number can be read.
std::optional<int> readGotoNumber(const QString &answer);
QString gotoNotANumber();
// Index into `blocks` of the numbered block whose number in `mode` is
// nearest to `wanted` (ties to the smaller number, then the first); -1 when
// no block has a number.
int nearestBlock(const Blocks &blocks, NumMode mode, qint64 wanted);
// "Legenda 10" or "Legenda 12 não existe: fui para a 10".
QString gotoMessage(qint64 wanted, int found);

} // namespace ombrel::script
