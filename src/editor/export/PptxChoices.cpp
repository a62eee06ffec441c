/*
 * Turns a script's blocks and state into the texts, counts and defaults of the PowerPoint dialog.
 * slideCount lays the slides out and counts them, and pptxHint puts the result into words, so both
 * must be given the same file and numbering for the hint to agree with its totals. No state is
 * kept between calls.
 */
#include "editor/export/PptxChoices.h"

#include "exchange/text/ExportSource.h"
#include "exchange/text/TextExports.h"
#include "script/Slides.h"

namespace ombrel::editor {

CoverRow coverRow(const script::Blocks &blocks)
{
    // Only the first block is looked at: a head further down still counts as no header.
    if (blocks.isEmpty() || !blocks.first().head)
        return {QStringLiteral("sem cabeçalho: capa vazia"), true, true};
    const QStringList lines = exchange::coverLinesOf(blocks);
    // A head exists here, so the row warns but does not offer to insert another.
    if (lines.isEmpty())
        return {QStringLiteral("cabeçalho por preencher"), true, false};
    return {lines.join(QStringLiteral(" · ")), false, false};
}

QString modelInfo(const exchange::PptxModel *model)
{
    // Null stands for the built-in model, and both read the same.
    if (!model || model->isBuiltIn())
        return QStringLiteral("o da app (Carmen TMRV 2026, v3: layouts de trabalho, legenda em baixo, letra 36)");
    return model->name + QStringLiteral(" · legendas: «") + model->subName + QStringLiteral("», capa: «")
           + model->coverName + QStringLiteral("»");
}

int hiddenCount(const script::Blocks &blocks)
{
    int count = 0;
    for (const script::Block &block : blocks)
        if (block.kind == script::Kind::Hidden)
            ++count;
    return count;
}

QString hiddenCountText(int count)
{
    return count == 0 ? QStringLiteral("(não há)") : QStringLiteral("(%1 no ficheiro)").arg(count);
}

script::NumMode initialNumbering(const script::FileState &file)
{
    // A mode in use other than FOCON starts as Seq, the only other option the dialog has.
    return file.hasFocon && script::numberingInUse(file) == script::NumMode::Focon ? script::NumMode::Focon
                                                                                  : script::NumMode::Seq;
}

SlideCount slideCount(const script::Blocks &blocks, const script::FileState &file, bool withHidden,
                      script::NumMode numbering)
{
    // withHidden goes into the items and numbering into their layout, so a change of either calls
    // for a new count.
    const script::SlideLayout layout = script::pptxLayout(script::pptxItems(blocks, withHidden, file.hasFocon), numbering);
    SlideCount count;
    // The last slide's number is the total, because the slots between surtitles are slides too: a
    // layout ending at slide 250 counts 250, however few of them have an item.
    count.slides = layout.lastSlide;
    for (const script::PlacedSlide &slide : layout.slides)
        if (!slide.item.empty)
            ++count.withItem;
    return count;
}

QString pptxHint(const script::FileState &file, script::NumMode numbering, const SlideCount &count)
{
    QString hint = QStringLiteral("No início entra sempre [TIRA] · . · [TIRA] (slides 2 a 4); no fim, [TIRA] "
                                  "(«ÚLTIMO SLIDE») e a grelha (escondida). As notas (#) de cada legenda vão para "
                                  "as notas do slide. ");
    // The chosen mode is tested before hasScore, so a script with both kinds of number gets the
    // FOCON sentence when FOCON is chosen. Otherwise hasScore picks between saved numbers and
    // multiples of 5 assigned in sequence.
    if (numbering == script::NumMode::Focon)
        hint += QStringLiteral("Cada legenda vai para o slide com o seu número FOCON (#@245 → slide 245). ");
    else if (file.hasScore)
        hint += QStringLiteral("Cada legenda vai para o slide com o seu número de 5 em 5 gravado (o do editor). ");
    else
        hint += QStringLiteral("Cada legenda vai para o slide múltiplo de 5 seguinte (5, 10, 15…); [TIRA] e \".\" "
                               "ficam logo a seguir. ");
    hint += QStringLiteral("Os outros slides ficam vazios e escondidos. Slide 1 = capa (escondida). Total: %1 slides, "
                           "%2 com legenda.")
                .arg(count.slides)
                .arg(count.withItem);
    return hint;
}

QString pptxFileName(const QString &tabName, const QStringList &languages)
{
    // The languages are joined first, so stacked ones are passed on as a single suffix.
    return exchange::languageBaseName(exchange::exportBaseName(tabName), languages.join(u'+')) + QStringLiteral(".pptx");
}

} // namespace ombrel::editor
