// Export of a 1000-surtitle script to .pptx and its import back: workload,
// package size, slides and median times (the deflate share measured apart).
#include "exchange/package/ZipReader.h"
#include "exchange/package/ZipWriter.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

QString makeScript(int surtitles)
{
    QString text = QStringLiteral("#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: I e II\n#= Versão: 3\n"
                                  "#= Local: Sala Grande\n\n");
    for (int i = 1; i <= surtitles; ++i) {
        if (i % 40 == 0)
            text += QStringLiteral("[TIRA]\n\n");
        if (i % 25 == 0)
            text += QStringLiteral("# entra o coro\n");
        const QString body = QStringLiteral("-Legenda %1, **toreador**, *en garde*!\n-E a segunda linha da %1.\n").arg(i);
        text += (i % 50 == 0 ? QStringLiteral("#! Escondida %1\n").arg(i) : body) + u'\n';
    }
    return text;
}

template <typename F>
double medianMs(int runs, F &&f)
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
    QTextStream out(stdout);
    const int surtitles = 1000;
    const int runs = 15;
    const ExportSource source = exportSource(makeScript(surtitles), QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
    const QList<script::SlideItem> items = script::pptxItems(source.blocks, true, false);
    const QStringList cover = coverLinesOf(source.blocks);
    PptxOptions options;
    options.title = cover.first();
    options.stamp = QDateTime::currentDateTime();

    BuiltPptx built;
    const double exportMs = medianMs(runs, [&] { built = buildPptx(items, cover, options).value(); });

    // The deflate share: the same entries zipped again on their own.
    const Package package = readZip(built.bytes).value();
    const double zipMs = medianMs(runs, [&] {
        ZipWriter writer(options.stamp);
        for (const QString &name : package.names)
            writer.add(name, package.bytes(name));
        (void)writer.finish();
    });

    ImportResult imported;
    const double importMs = medianMs(runs, [&] {
        imported = importResult(readSlides(built.bytes).value());
        (void)importScriptText(imported, QDate::currentDate());
    });

    qint64 inflated = 0;
    for (const QByteArray &part : package.parts)
        inflated += part.size();
    out << "workload: " << surtitles << " surtitles (" << items.size() << " slide items), " << runs << " runs each\n"
        << "export:   " << built.bytes.size() << " bytes (" << inflated << " inflated, " << package.names.size()
        << " entries), " << built.slides << " slides, median " << QString::number(exportMs, 'f', 1) << " ms\n"
        << "  of which zip+deflate alone: median " << QString::number(zipMs, 'f', 1) << " ms\n"
        << "import:   " << imported.items.size() << " items back, median " << QString::number(importMs, 'f', 1) << " ms\n";
    return 0;
}
