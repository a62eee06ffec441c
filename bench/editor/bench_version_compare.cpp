// The comparison with a version on a script of 2000 FOCON-numbered
// surtitles: identical texts, a few scattered changes, a rewritten act and
// two unrelated scripts (the whole table); then the word comparison of two
// lines of 5000 characters. Prints the workload and medians.
#include "editor/versions/VersionComparison.h"
#include "editor/versions/WordDiff.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace ombrel::editor;

namespace {

// The number lines depend on the index alone, so two scripts of the same length differ just where
// their line functions do. The function returns its text without a final newline; the blank line
// that ends the surtitle is added here.
QString script(int surtitles, const std::function<QString(int)> &line)
{
    QString s = QStringLiteral("#% Formato: 2\n#% Numeração: FOCON\n\n#= Título: La Traviata\n\n");
    // For i = 0 this writes "#@1" and "#%5". The text is joined after both arg calls, so a percent
    // sign in it would not be taken for a placeholder.
    for (int i = 0; i < surtitles; ++i)
        s += QStringLiteral("#@%1\n#%%2\n").arg(i + 1).arg((i + 1) * 5) + line(i) + QStringLiteral("\n\n");
    return s;
}

QString plain(int i)
{
    return QStringLiteral("- Violetta, minha querida, %1\n- Não sei se vou esta noite.").arg(i);
}

// Needs at least one round. Main passes 9 or 3, both odd, so the element read is the exact middle:
// index 4 or index 1.
double medianMs(const std::function<void()> &run, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measure(const char *what, const QString &version, const QString &current, int rounds)
{
    int changes = 0;
    // The lambda keeps the number of changes from the last round; the rounds get the same two
    // texts, so one number stands for them all.
    const double ms = medianMs([&] { changes = compareVersion(version, current).changes; }, rounds);
    std::printf("%-44s %6d changes  median %8.2f ms\n", what, changes, ms);
}

} // namespace

int main()
{
    constexpr int n = 2000;
    const QString base = script(n, plain);
    std::printf("workload: %d surtitles, %lld characters; medians of 9 runs (3 for the whole table)\n", n,
                static_cast<long long>(base.size()));
    measure("identical", base, base, 9);
    measure("10 scattered one-word changes", base, script(n, [](int i) {
        // Picks surtitles 7, 207, 407 and so on up to 1807, ten in all.
        return i % 200 == 7 ? plain(i).replace(QStringLiteral("querida"), QStringLiteral("amada")) : plain(i);
    }), 9);
    measure("act rewritten (surtitles 500-899)", base, script(n, [](int i) {
        // 400 surtitles in a row, 500 to 899, lose both their lines to a single new one.
        return i >= 500 && i < 900 ? QStringLiteral("- Outro texto %1").arg(i) : plain(i);
    }), 9);
    measure("unrelated scripts (table 2000 x 2000)", base,
            script(n, [](int i) { return QStringLiteral("- Outra ópera %1").arg(i); }), 3);

    QString a, b;
    for (int i = 0; i < 1000; ++i) {
        a += QStringLiteral("pala ");
        // One word in three differs, beginning with the first: i = 0, 3, up to 999, which makes
        // 334 of the 1000. The differences are spread over the whole line, so no long equal start
        // or end shortens the work.
        b += i % 3 ? QStringLiteral("pala ") : QStringLiteral("vra ");
    }
    int marked = 0;
    const double ms = medianMs([&] {
        const WordMarks m = compareWords(a, b);
        // Counts the marked pieces of the first side only; the other side is computed but not
        // reported.
        marked = int(std::count_if(m.first.begin(), m.first.end(), [](const WordPiece &p) { return p.marked; }));
    }, 9);
    std::printf("%-44s %6d marked   median %8.2f ms\n", "words: two lines of 5000 characters", marked, ms);
    return 0;
}
