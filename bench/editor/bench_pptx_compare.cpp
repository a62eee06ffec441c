// The PowerPoint comparison of a 1000-surtitle script with its own export
// (one word changed in the script): the first computation, then the
// recomputation a refresh does; and what the PowerPoint export dialog adds
// to the package writer (its rows and slide count). Median times.
#include "editor/export/PptxChoices.h"
#include "editor/pptxcompare/PptxComparison.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxReader.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "script/Slides.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// Two calls with the same count and different words give scripts that differ in one place, the
// second word slot of the middle surtitle. That is how main gets an edited script to set against
// the exported one.
QString makeScript(int surtitles, const QString &word)
{
    QString text = QStringLiteral("#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: I e II\n\n");
    for (int i = 1; i <= surtitles; ++i) {
        // Surtitles count from 1, so 1000 of them bring 25 [TIRA] blocks (40, 80, up to 1000) and
        // 40 comment lines (25, 50, up to 1000).
        if (i % 40 == 0)
            text += QStringLiteral("[TIRA]\n\n");
        if (i % 25 == 0)
            text += QStringLiteral("# entra o coro\n");
        // With 1000 surtitles the word lands in number 500; the others keep "toreador".
        const QString w = i == surtitles / 2 ? word : QStringLiteral("toreador");
        // The first arg fills both places of %1 with the number, and the second puts the word in
        // %2.
        text += QStringLiteral("-Legenda %1, **%2**, *en garde*!\n-E a segunda linha da %1.\n\n").arg(i).arg(w);
    }
    return text;
}

// Needs at least one run, since the middle element is read without a check. The run counts in main
// are odd, so that element is the exact median: with 9 runs, index 4 of the sorted times. What f
// computes reaches the caller through its captures.
template <typename F>
double median(int runs, F &&f)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const int n = 1000;
    const exchange::ExportSource exported =
        exchange::exportSource(makeScript(n, QStringLiteral("toreador")), QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
    exchange::PptxOptions options;
    // The stamp is taken once, so the builds timed later carry the same one as the package
    // compared here.
    options.stamp = QDateTime::currentDateTime();
    const QStringList cover = exchange::coverLinesOf(exported.blocks);
    const auto built = exchange::buildPptx(script::pptxItems(exported.blocks, true, false), cover, options);
    // The presentation side comes from the bytes just built, with no file in between. Two of the
    // comparisons below start from this result, which leaves the reading of the package out of
    // their times.
    const exchange::ImportResult result = exchange::importResult(exchange::readSlides(built->bytes).value());
    const exchange::ExportSource edited =
        exchange::exportSource(makeScript(n, QStringLiteral("matador")), QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);

    // The three comparison series write here in turn, so the number printed is that of the last
    // one, the refresh. They compare the same script with the same presentation.
    int found = 0;
    // The full path: the package is read again in each run, then the items of both sides and their
    // differences are computed.
    const double opening = median(9, [&] {
        const exchange::ImportResult read = exchange::importResult(exchange::readSlides(built->bytes).value());
        const QList<CmpItem> theirs = pptxItems(read);
        const QList<CmpItem> ours = scriptItems(edited.blocks);
        found = int(computeDiffs({edited.blocks, edited.tab, ours, read.head, theirs}).size());
    });
    const double first = median(9, [&] {
        const QList<CmpItem> theirs = pptxItems(result);
        const QList<CmpItem> ours = scriptItems(edited.blocks);
        found = int(computeDiffs({edited.blocks, edited.tab, ours, result.head, theirs}).size());
    });
    // Computed once outside the clock, because a refresh changes the script side and can keep the
    // presentation's items. Moving this line into the lambda below would measure the first
    // comparison again.
    const QList<CmpItem> theirs = pptxItems(result);
    const double refresh = median(51, [&] {
        const QList<CmpItem> ours = scriptItems(edited.blocks);
        found = int(computeDiffs({edited.blocks, edited.tab, ours, result.head, theirs}).size());
    });

    // The conversion of blocks to slide items is inside the lambda, so the writer's figure
    // includes it; the cover lines were computed beforehand and are not counted.
    const double writer = median(7, [&] {
        (void)exchange::buildPptx(script::pptxItems(exported.blocks, true, false), cover, options);
    });
    // What the dialog adds before the writer runs: its rows and the slide
    // count of its hint. Timed apart: the writer's own time on a shared
    // machine varies by more than this.
    const double rows = median(21, [&] {
        (void)coverRow(exported.blocks);
        (void)hiddenCount(exported.blocks);
        // The hint is made from this count, so the two calls stay in this order and both belong to
        // the dialog's share.
        const SlideCount count = slideCount(exported.blocks, exported.tab, true, script::NumMode::Seq);
        (void)pptxHint(exported.tab, script::NumMode::Seq, count);
    });

    std::printf("workload: %d surtitles, %d slides, %lld PowerPoint items, %d difference(s)\n", n, built->slides,
                static_cast<long long>(theirs.size()), found);
    std::printf("comparison started (presentation read, items, differences): median %.1f ms\n", opening);
    std::printf("comparison, first (items of both sides + differences): median %.2f ms\n", first);
    std::printf("comparison, at a refresh (script items + differences): median %.2f ms\n", refresh);
    std::printf("package writer alone: median %.1f ms\n", writer);
    // The same median is passed twice: once as the dialog's own work, once as what it adds to the
    // writer's time.
    std::printf("export dialog's own work (rows, slide count of the hint): median %.2f ms, so the export from the\n"
                "  dialog takes the writer's time plus %.2f ms\n", rows, rows);
    return 0;
}
