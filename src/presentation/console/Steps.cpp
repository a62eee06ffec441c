/*
 * Turns the script's blocks into the flat list of steps and picks from it by mode. buildSteps()
 * lays the blocks out as slides first and filters afterwards, so each step keeps its slide's
 * number; stepsOf() and hasSurtitles() then rely on the tira, frame and block values it set.
 */
#include "presentation/console/Steps.h"

#include "script/Slides.h"

#include <QRegularExpression>

namespace ombrel::presentation {

namespace {

QString withoutExplanation(const QString &error)
{
    // Takes off one last bracketed part and the space before it: "x (a) (b)" becomes "x (a)". A
    // nested "x (a (b))" does not match and stays whole.
    static const QRegularExpression tail(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(error).remove(tail);
}

} // namespace

QList<Step> buildSteps(const script::Blocks &blocks, const script::FileState &file)
{
    const script::SlideLayout layout = script::pptxLayout(script::pptxItems(blocks, true, file.hasFocon),
                                                          script::NumMode::Seq);
    QList<Step> steps;
    for (const script::PlacedSlide &slide : layout.slides) {
        const script::SlideItem &item = slide.item;
        // Dropped slides leave gaps in the numbers: with slide 7 hidden, the steps go from 6 to 8.
        if (slide.number <= 1 || item.empty || item.hidden || item.kind == script::SlideItem::Grid)
            continue;
        Step step;
        step.tira = item.kind == script::SlideItem::Tira;
        step.frame = item.frame || item.block < 0;
        step.lines = step.tira ? QStringList() : item.lines;
        step.num = slide.number;
        step.focon = item.code;
        step.notes = item.notes;
        step.block = step.frame ? -1 : item.block;
        if (step.block >= 0) {
            const script::Block &block = blocks[step.block];
            if (block.kind == script::Kind::Sub)
                for (const QString &e : block.err)
                    step.err << withoutExplanation(e);
            if (!step.tira)
                step.translations = block.translations;
            // The first later surtitle or [TIRA] decides and other kinds are passed over; with
            // none left, tiraAfter stays false.
            for (qsizetype b = step.block + 1; b < blocks.size(); ++b)
                if (blocks[b].kind == script::Kind::Sub || blocks[b].kind == script::Kind::Tira) {
                    step.tiraAfter = blocks[b].kind == script::Kind::Tira;
                    break;
                }
        }
        steps.append(step);
    }
    return steps;
}

// Gives indexes into `all`: a frame, a surtitle, a [TIRA] and a surtitle give 1 and 3 in Focon, 0
// to 3 in Ppt.
QList<int> stepsOf(const QList<Step> &all, ConsoleMode mode)
{
    QList<int> out;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (mode == ConsoleMode::Ppt || (!all[i].tira && !all[i].frame))
            out << int(i);
    return out;
}

bool hasSurtitles(const QList<Step> &all)
{
    for (const Step &s : all)
        if (!s.tira && !s.frame && s.block >= 0)
            return true;
    return false;
}

} // namespace ombrel::presentation
