/*
 * Writes error messages into blocks that are already parsed: one check scans text lines for
 * unpaired markers, the other condemns a whole note block.
 */
#include "script/BlockChecks.h"
#include "script/Markup.h"

namespace ombrel::script {

QString markupError()
{
    return QStringLiteral("negrito ou itálico sem fecho (asterisco sublinhado a vermelho)");
}

QString looseNoteError()
{
    return QStringLiteral("nota solta: uma nota tem de estar colada a uma legenda (sem linha em branco entre elas)");
}

void checkMarkup(Block &block)
{
    for (const QString &line : std::as_const(block.text))
        if (fmt::hasUnclosed(line)) {
            // errLines and errAt stay untouched here, and returning at once keeps a second bad
            // line from repeating the message.
            block.err.append(markupError());
            return;
        }
}

void markLooseNote(Block &block)
{
    const QString message = looseNoteError();
    block.err.append(message);
    for (int line = block.start; line <= block.end; ++line) {
        block.errLines.append(line);
        block.errAt.insert(line, message);
    }
}

} // namespace ombrel::script
