// lineFit over the distinct lines of a generated script, cold and warm, and
// the warm re-check of the whole script (which must lay nothing out).
#include "presentation/CarriedFonts.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "script/Parser.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ombrel::presentation;

namespace {

// 2000 surtitles of three distinct lines; about one line in ten is too wide
// for the default area, a few carry bold, italic or a dialogue dash.
QStringList generateLines(int count)
{
    static const char *words[] = {"não", "quero", "amor", "Carmen", "noite", "sempre", "nunca",
                                  "coração", "vem", "comigo", "liberdade", "destino", "toureiro",
                                  "canção", "cigana", "morte", "vida", "olhos", "fogo", "adeus"};
    // The fixed seed gives the same lines on every run, so figures from different runs can be
    // compared.
    QRandomGenerator random(20261215);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // One line in ten gets 14 to 19 words, the others 3 to 7. With at least three words, the
        // first and the last are different ones, so the bold and italic marks below never land on
        // the same word.
        const int n = random.bounded(10) == 0 ? 14 + random.bounded(6) : 3 + random.bounded(5);
        QStringList parts;
        for (int w = 0; w < n; ++w)
            parts << QString::fromUtf8(words[random.bounded(int(std::size(words)))]);
        if (random.bounded(8) == 0)
            parts[0] = QStringLiteral("**") + parts[0] + QStringLiteral("**");
        if (random.bounded(8) == 0)
            parts.last() = QLatin1Char('*') + parts.last() + QLatin1Char('*');
        // The index makes each line unique even when the same words are drawn twice. A repeated
        // line could be answered from an earlier measurement and make the cold run look faster.
        QString line = parts.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(i);
        if (random.bounded(6) == 0)
            line.prepend(QLatin1Char('-'));
        lines << line;
    }
    return lines;
}

double median(std::vector<double> v)
{
    // Sorts its own copy, so the caller's times keep their order.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ensureCarriedFonts();

    const QStringList lines = generateLines(6000);
    QStringList blocks;
    // Three lines make one surtitle, so 6000 lines give 2000; the blank line put between them
    // below keeps them apart.
    for (int i = 0; i < lines.size(); i += 3)
        blocks << lines.mid(i, 3).join(QLatin1Char('\n'));
    const QString script = blocks.join(QStringLiteral("\n\n"));
    const Area area;
    const SurtitleLetter letter{QStringLiteral("atkinson"), 500};

    std::printf("workload: %lld distinct lines, a script of %lld surtitles; letter %s %d, default area\n",
                static_cast<long long>(lines.size()), static_cast<long long>(blocks.size()),
                qPrintable(letter.key), letter.weight);

    std::vector<double> cold, warm, recheck;
    // coldLayouts and wide are overwritten and end up with the last round's values; the warm and
    // re-check counts add up over all rounds.
    qint64 wide = 0, coldLayouts = 0, warmLayouts = 0, recheckLayouts = 0;
    for (int round = 0; round < 5; ++round) {
        // A new box for each round, so that the first lineFit starts with nothing measured. A box
        // kept between rounds would make only the first round cold.
        MeasuringBox box;
        QElapsedTimer t;
        t.start();
        const QList<LineFit> fits = box.lineFit(area, letter, lines);
        cold.push_back(t.nsecsElapsed() / 1e6);
        coldLayouts = box.layoutsDone();
        // A line counts as too wide when its fit holds a value; an empty one means there is
        // nothing to report.
        wide = std::count_if(fits.begin(), fits.end(), [](const LineFit &f) { return f.has_value(); });

        for (int i = 0; i < 4; ++i) {
            // The counter is not reset between passes, so the layouts of one pass are the
            // difference: 6000 before and 6000 after means that nothing was laid out.
            const qint64 before = box.layoutsDone();
            t.restart();
            box.lineFit(area, letter, lines);
            warm.push_back(t.nsecsElapsed() / 1e6);
            warmLayouts += box.layoutsDone() - before;
        }
        // The check works on the box that has just measured these lines, which is what makes the
        // re-check warm.
        const FitCheck check(box, area, letter);
        for (int i = 0; i < 4; ++i) {
            const qint64 before = box.layoutsDone();
            t.restart();
            const auto parsed = ombrel::script::parse(script, &check);
            recheck.push_back(t.nsecsElapsed() / 1e6);
            recheckLayouts += box.layoutsDone() - before;
            Q_UNUSED(parsed);
        }
    }
    std::printf("lineFit cold:  median %.1f ms over 5 runs (%lld layouts, %lld lines too wide)\n",
                median(cold), static_cast<long long>(coldLayouts), static_cast<long long>(wide));
    std::printf("lineFit warm:  median %.2f ms over %zu runs (%lld layouts)\n", median(warm), warm.size(),
                static_cast<long long>(warmLayouts));
    std::printf("warm re-check of the whole script (parse + checks): median %.1f ms over %zu runs (%lld layouts)\n",
                median(recheck), recheck.size(), static_cast<long long>(recheckLayouts));
    // The exit code depends on the layout counts and not on the times: a single layout in a warm
    // pass or re-check returns 1, so a script can notice it on a slow machine too.
    return warmLayouts == 0 && recheckLayouts == 0 ? 0 : 1;
}
