// Parse, number and lay out the slides of generated scripts; prints the
// workload and the median of each step.
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScriptText.h"
#include "script/Slides.h"
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace ombrel::script;

namespace {

// `surtitles` surtitles of one to three lines, every 7th with a note, every
// 11th hidden, every 13th a blank slide, FOCON tags on all but every 17th,
// a header and a meta section.
QString generate(int surtitles)
{
    QStringList lines{QStringLiteral("#% Formato: 2"), QStringLiteral("#% Numeração: FOCON"), QString(),
                      QStringLiteral("#= Título: La Bohème"), QStringLiteral("#= Atos: I e II"), QString()};
    for (int i = 1; i <= surtitles; ++i) {
        // Tags go up in tens: surtitle 3 carries #@30, while surtitle 17 has none.
        if (i % 17 != 0)
            lines.append(QStringLiteral("#@%1").arg(i * 10));
        // The order decides when several rules meet: 143 is a multiple of both 13 and 11 and
        // becomes a blank slide, not a hidden surtitle.
        if (i % 13 == 0) {
            lines.append(QStringLiteral("[TIRA]"));
        } else if (i % 11 == 0) {
            lines.append(QStringLiteral("#! Que gelida manina, se la lasci riscaldar %1").arg(i));
        } else {
            lines.append(QStringLiteral("-Que mãozinha gelada, *deixe-me* aquecê-la. %1").arg(i));
            // The extra lines depend on the number: 3 keeps one line, 4 and 5 have two, and 10 has
            // three. Blank and hidden surtitles never get here.
            if (i % 2 == 0)
                lines.append(QStringLiteral("-Procurar o quê? **A chave** não se encontra."));
            if (i % 5 == 0)
                lines.append(QStringLiteral("Está tão escuro \\* aqui."));
        }
        // Outside the branches above, so blank and hidden surtitles get notes too: 77 is hidden
        // and has one.
        if (i % 7 == 0)
            lines.append(QStringLiteral("# entra o coro %1").arg(i));
        lines.append(QString());
    }
    return lines.join(u'\n');
}

// CPU time of this thread: the machine is shared, wall time would measure
// the neighbours' builds.
qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // The seconds are widened before multiplying, because three seconds in nanoseconds already
    // exceed 32 bits.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double medianNs(int rounds, const std::function<void()> &step)
{
    // Needs at least one round, since the middle element is read from the list at the end. The odd
    // counts used here, 31 and 15, have an exact middle.
    QList<qint64> times;
    for (int r = 0; r < rounds; ++r) {
        const qint64 t0 = cpuNs();
        step();
        times.append(cpuNs() - t0);
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]);
}

// Sizes of one workload and the median time of each step, in nanoseconds; main divides by 1000 to
// print microseconds.
struct Figures {
    int lines = 0;
    int blocks = 0;
    double read = 0, parse = 0, focon = 0, seq = 0, layout = 0;
};

Figures measure(int surtitles, int rounds)
{
    const QString stored = generate(surtitles);
    Figures f;
    const LoadedScript loaded = readScriptText(stored);
    // Newlines separate the lines, so there is one line more than there are newlines. Counted in
    // the text as read, which is also what gets parsed.
    f.lines = int(loaded.text.count(u'\n')) + 1;
    // This parse also means that the timed ones below never see the text for the first time; main
    // measures that case separately.
    f.blocks = int(parse(loaded.text).size());

    f.read = medianNs(rounds, [&] { readScriptText(stored); });
    f.parse = medianNs(rounds, [&] { parse(loaded.text); });
    const Blocks parsed = parse(loaded.text);
    // Anchors and blocks are made afresh in each round, so that no round starts from numbers left
    // by the one before. Their cost is therefore part of the figure.
    f.focon = medianNs(rounds, [&] {
        LineAnchors anchors;
        addTagAnchors(anchors, loaded);
        Blocks blocks = parsed;
        assignNumbers(anchors, blocks, NumSort::Focon);
    });
    // As above, the copy keeps the rounds independent and is timed along with the numbering.
    f.seq = medianNs(rounds, [&] {
        Blocks blocks = parsed;
        computeSeq(blocks, false);
    });
    // Built once outside the timing, so only the layout is measured. The blocks are still as
    // parsed, because the numbering steps worked on copies.
    const QList<SlideItem> items = pptxItems(parsed, true, true);
    f.layout = medianNs(rounds, [&] { pptxLayout(items, NumMode::Focon); });
    return f;
}

} // namespace

int main()
{
    const int rounds = 31;
    std::printf("script model benchmark: median thread CPU time of %d rounds\n", rounds);
    std::printf("workload: generated scripts with notes (1/7), hidden surtitles (1/11), blank slides (1/13),\n"
                "FOCON tags on 16 of 17 surtitles, header and meta\n\n");

    const Figures main = measure(2000, rounds);
    std::printf("2000 surtitles: %d script lines, %d blocks\n", main.lines, main.blocks);
    std::printf("  readScriptText   %9.0f us  %7.3f us/line\n", main.read / 1000, main.read / 1000 / main.lines);
    std::printf("  parse            %9.0f us  %7.3f us/line  %7.3f us/block\n", main.parse / 1000,
                main.parse / 1000 / main.lines, main.parse / 1000 / main.blocks);
    std::printf("  assignNumbers    %9.0f us  %7.3f us/block (FOCON, anchors from the tags)\n", main.focon / 1000,
                main.focon / 1000 / main.blocks);
    std::printf("  computeSeq       %9.0f us  %7.3f us/block\n", main.seq / 1000, main.seq / 1000 / main.blocks);
    std::printf("  pptxLayout       %9.0f us  %7.3f us/block\n\n", main.layout / 1000, main.layout / 1000 / main.blocks);

    std::printf("scaling (us per block; flat means linear)\n");
    std::printf("  surtitles   blocks     parse  assignNumbers  computeSeq\n");
    // The size doubles from row to row. If a step's time doubles with it, its cost per block stays
    // the same; a rising column shows growth faster than linear.
    for (int n : {500, 1000, 2000, 4000, 8000}) {
        const Figures f = measure(n, 15);
        std::printf("  %9d %8d %9.3f %14.3f %11.3f\n", n, f.blocks, f.parse / 1000 / f.blocks,
                    f.focon / 1000 / f.blocks, f.seq / 1000 / f.blocks);
    }

    // The first parse of a text never seen, as after opening a file.
    QString fresh = readScriptText(generate(2000)).text;
    // Makes the text differ from the one parsed in measure, but swaps one letter for another and
    // adds no line, so main.lines is still the right divisor below.
    fresh.replace(QStringLiteral("aquecê-la"), QStringLiteral("aquece-la"));
    // Measured once without a median, because a second parse would no longer be the first.
    const qint64 t0 = cpuNs();
    parse(fresh);
    std::printf("\nfirst parse of a new 2000-surtitle text (one run): %.3f us/line\n",
                double(cpuNs() - t0) / 1000 / main.lines);
    return 0;
}
