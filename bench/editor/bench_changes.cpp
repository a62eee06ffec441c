// The change margin and the find bar on a script of 2000 surtitles: the
// margin's comparison after 200 scattered edits, highlighting 5000 matches,
// and a key typed in the find field. Prints the workload and medians.
#include "BenchKit.h"
#include "editor/changes/ChangeMargin.h"
#include "editor/changes/ChangeMarkers.h"
#include "editor/find/FindBar.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ombrel::editor;

namespace {

QString scriptOf(int surtitles)
{
    QString s;
    for (int i = 0; i < surtitles; ++i)
        s += QStringLiteral("- Violetta, minha querida, %1\n- Não sei se vou esta noite, amor.\n\n").arg(i);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that; "offscreen" lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = scriptOf(2000);
    // 200 scattered edits: every tenth surtitle's second line changed.
    QStringList lines = base.split(QLatin1Char('\n'));
    // For i = 10 the index is 31, the second line of surtitle 10. The last edit, i = 1990, lands
    // on 5971, inside the 6001 entries that the split of 6000 newlines gives.
    for (int i = 0; i < 2000; i += 10)
        lines[i * 3 + 1] += QStringLiteral(" (revisto)");
    const QString edited = lines.join(QLatin1Char('\n'));
    std::vector<double> margins;
    int changes = 0;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        changes = int(lineChanges(base, edited).size());
        margins.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("workload: 2000 surtitles (%lld characters), 200 scattered edits\n", (long long)base.size());
    std::printf("change margin comparison: median %.2f ms (30 runs, %d changes)\n", median(margins), changes);

    QuietHost host;
    EditorView view;
    view.resize(900, 1000);
    // The workspace is built on the view and the host, so both are declared before it and outlive
    // it.
    Workspace ws(view, host);
    FindBar bar(ws, {});
    NewDocOptions o;
    o.text = base;
    ws.newDoc(o);
    view.show();
    bar.open();
    bar.query()->setText(QStringLiteral("Violetta"));
    std::vector<double> highlights;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        bar.highlightAll();
        highlights.push_back(t.nsecsElapsed() / 1e6);
    }
    // The letter occurs at least five times in a surtitle, so 2000 surtitles hold 10 000 or more,
    // well past the 5000 of the cap.
    bar.query()->setText(QStringLiteral("a"));
    bar.highlightAll();
    std::printf("find: %s highlighted, median %.2f ms (20 runs, 2000 matches of \"Violetta\")\n",
                qPrintable(bar.counter()->text()), median(highlights));
    std::vector<double> fiveThousand;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        bar.highlightAll();
        fiveThousand.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("find with 5000 highlighted (the cap, \"a\"): median %.2f ms (20 runs)\n", median(fiveThousand));
    bar.query()->clear();
    std::vector<double> keys;
    // Typed from an empty field, the 28 characters narrow the search step by step: the first ones
    // occur in all 2000 surtitles, the whole text in just 11 (199 and 1990 to 1999).
    const QString typed = QStringLiteral("Violetta, minha querida, 199");
    for (QChar c : typed) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(bar.query(), c.toLatin1());
        keys.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("a key typed in the find field: median %.2f ms, worst %.2f ms (%lld keys)\n", median(keys),
                *std::max_element(keys.begin(), keys.end()), (long long)keys.size());
    return 0;
}
