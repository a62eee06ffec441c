/*
 * Finds the tip for one document position by testing three causes in turn: an error message
 * recorded for the line, an unpaired marker, and text that does not fit the projection. The first
 * match wins, and only the last cause is reported as not being an error. The line is styled afresh
 * here, and the piece under the position decides between the last two.
 */
#include "editor/workspace/HoverTips.h"

#include "editor/style/FitMeasure.h"
#include "editor/style/LineStyles.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Tab.h"
#include "script/Whitespace.h"

namespace ombrel::editor {

std::pair<QString, bool> hoverTip(const Tab &tab, const FitMeasure *fit, int position)
{
    const QTextBlock block = tab.doc->doc().findBlock(position);
    if (!block.isValid())
        return {};
    const int line = block.blockNumber();
    const int column = position - block.position();
    const QString text = block.text();

    // Error lines first: their message is the reason for the underline.
    for (const script::Block &b : tab.blocks)
        if (b.start <= line && line <= b.end && b.errAt.contains(line))
            return {shownMessage(b.errAt.value(line)), true};

    LineFitSource source;
    // Without a measure the source keeps its defaults and no fit tip is given below.
    if (fit) {
        source.maxLines = fit->maxLines();
        source.lineFit = [fit](const QString &l) { return fit->lineFit(l); };
    }
    // Qt reports -1 for a block whose state was never set, and the first line has no previous
    // block; both become row 0.
    const int row = std::max(0, block.previous().isValid() ? block.previous().userState() : 0);
    const StyledLine styled = styleLine(text, row, source);
    for (const StyledPiece &p : styled.pieces) {
        if (column < p.start || column >= p.start + p.length)
            continue;
        if (p.styles & StBad)
            return {QStringLiteral("Asterisco sem par: negrito ou itálico por fechar (ou um * a mais)"), true};
        if ((p.styles & StOver) && fit) {
            const QString profile = QLatin1Char('"') + fit->profileName() + QLatin1Char('"');
            // Lines of the block above this one that are not notes.
            int rows = 0;
            // The count starts with this line and stops at a blank one. With room for 2, the third
            // text line gives 3 > 2 and is reported as a line too many, even if it is also too
            // wide.
            for (QTextBlock b = block; b.isValid() && !script::isBlank(b.text()); b = b.previous())
                if (!b.text().startsWith(QLatin1Char('#')))
                    ++rows;
            const int max = fit->maxLines();
            if (rows > max)
                return {QStringLiteral("Linha a mais: na altura da projeção cabem ") + QString::number(max)
                            + (max == 1 ? QStringLiteral(" linha") : QStringLiteral(" linhas")) + QStringLiteral(" (perfil ")
                            + profile + QStringLiteral(")"),
                        false};
            return {QStringLiteral("Não cabe na largura da projeção (perfil ") + profile
                        + QStringLiteral("): o que passa fica sublinhado"),
                    false};
        }
    }
    return {};
}

} // namespace ombrel::editor
