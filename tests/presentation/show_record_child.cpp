// Helper process of the kill test: presents a long script, one cue after
// another, with the show's record beside it, and tells its parent on stdout
// each cue that went on air ("N", N counting from 1) until it is killed. Like
// an operator, it gives the next cue only once the last one is recorded.
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowRecorder.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

using namespace ombrel;
using namespace ombrel::presentation;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    QString text;
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("Legenda *%1*\nsegunda linha\n\n").arg(i);
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    ShowModel show(std::move(rules), {});
    ShowRecorder recorder(args[1], QStringLiteral("Carmen.ombrel"), nullptr, {});
    show.addOutput(&recorder);

    int cues = 0;
    QTimer next;
    next.setSingleShot(true);
    QObject::connect(&next, &QTimer::timeout, [&] {
        // Every few cues a blackout, as a show has them.
        const bool black = ++cues % 7 == 0;
        if (black ? show.blackout() : show.go()) {
            std::printf("%d\n", cues);
            std::fflush(stdout);
        }
    });
    QObject::connect(&recorder, &ShowRecorder::kept, [&](int kept) {
        if (kept >= cues)
            next.start(int(QRandomGenerator::global()->bounded(0, 8)));
    });
    next.start(0);
    return app.exec();
}
