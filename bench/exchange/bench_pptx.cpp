// Export of a 1000-surtitle script to .pptx and its import back: workload,
// package size, slides and median times (the deflate share measured apart,
// and the deflate floor: the package's distinct parts each deflated alone at
// the writer's level, on one thread, the processor time the export's
// compression cannot go under without compressing less).
// Then the tool's whole process, `ombrel export --pptx` of the same script,
// alternated with the export in this process so that both meet the same
// moments of a shared machine, and the gap between them.
#include "exchange/package/ZipReader.h"
#include "exchange/package/ZipWriter.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <zlib.h>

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

struct Timing {
    double wallMs = 0; // median elapsed time
    double cpuMs = 0;  // median processor time of all threads: steadier on a shared machine
};

template <typename F>
Timing median(int runs, F &&f)
{
    QList<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const std::clock_t cpu = std::clock();
        timer.start();
        f();
        walls.append(double(timer.nsecsElapsed()) / 1e6);
        cpus.append(double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString shown(const Timing &t)
{
    return QStringLiteral("median %1 ms (processor time %2 ms)").arg(t.wallMs, 0, 'f', 1).arg(t.cpuMs, 0, 'f', 1);
}

} // namespace

// With a path as argument, the exported package is also written there.
int main(int argc, char **argv)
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
    const Timing exportTime = median(runs, [&] { built = buildPptx(items, cover, options).value(); });

    // The deflate share: the same entries zipped again on their own.
    const Package package = readZip(built.bytes).value();
    const Timing zipTime = median(runs, [&] {
        ZipWriter writer(options.stamp);
        for (const QString &name : package.names)
            writer.add(name, package.bytes(name));
        (void)writer.finish();
    });

    QSet<QByteArray> distinct;
    for (const QByteArray &part : package.parts)
        distinct.insert(part);
    qint64 floorBytes = 0;
    const Timing floorTime = median(runs, [&] {
        z_stream zs{};
        deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QByteArray room;
        floorBytes = 0;
        for (const QByteArray &part : distinct) {
            deflateReset(&zs);
            room.resize(qsizetype(deflateBound(&zs, uLong(part.size()))));
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(part.constData()));
            zs.avail_in = uInt(part.size());
            zs.next_out = reinterpret_cast<Bytef *>(room.data());
            zs.avail_out = uInt(room.size());
            deflate(&zs, Z_FINISH);
            floorBytes += room.size() - qsizetype(zs.avail_out);
            (void)crc32(0L, reinterpret_cast<const Bytef *>(part.constData()), uInt(part.size()));
        }
        deflateEnd(&zs);
    });

    // The unzip share of the import: every part inflated and checked.
    const Timing unzipTime = median(runs, [&] { (void)readZip(built.bytes); });
    QList<ImportedSlide> slides;
    const Timing slidesTime = median(runs, [&] { slides = readSlides(built.bytes).value(); });

    ImportResult imported;
    const Timing importTime = median(runs, [&] {
        imported = importResult(readSlides(built.bytes).value());
        (void)importScriptText(imported, QDate::currentDate());
    });

    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::WriteOnly))
            file.write(built.bytes);
    }

    // In-process export (from the script's text, as the tool starts) against
    // the tool's whole process writing the file, in turns.
    QTemporaryDir dir;
    const QString scriptPath = dir.filePath(QStringLiteral("Carmen.ombrel"));
    {
        QFile file(scriptPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(makeScript(surtitles).toUtf8());
    }
    QList<double> inProcess, inProcessWritten, whole;
    bool toolFailed = false;
    for (int i = 0; i < runs + 1 && !toolFailed; ++i) {
        QElapsedTimer timer;
        timer.start();
        const ExportSource again = exportSource(makeScript(surtitles), QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
        const QByteArray bytes =
            buildPptx(script::pptxItems(again.blocks, true, false), coverLinesOf(again.blocks), options).value().bytes;
        const double inMs = double(timer.nsecsElapsed()) / 1e6;
        // Written as the tool writes it: whole or not at all, and on the disk.
        QSaveFile file(dir.filePath(QStringLiteral("here.pptx")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return 1;
        const double writtenMs = double(timer.nsecsElapsed()) / 1e6;

        QProcess tool;
        timer.restart();
        tool.start(QStringLiteral(OMBREL_CLI_EXE), {QStringLiteral("export"), QStringLiteral("--pptx"), scriptPath,
                                                     QStringLiteral("-o"), dir.filePath(QStringLiteral("out.pptx"))});
        toolFailed = !tool.waitForFinished(60000) || tool.exitCode() != 0;
        const double wholeMs = double(timer.nsecsElapsed()) / 1e6;
        if (i > 0) { // the first round warms the caches
            inProcess.append(inMs);
            inProcessWritten.append(writtenMs);
            whole.append(wholeMs);
        }
    }

    qint64 inflated = 0;
    for (const QByteArray &part : package.parts)
        inflated += part.size();
    out << "workload: " << surtitles << " surtitles (" << items.size() << " slide items), " << runs << " runs each\n"
        << "export:   " << built.bytes.size() << " bytes (" << inflated << " inflated, " << package.names.size()
        << " entries), " << built.slides << " slides, " << shown(exportTime) << "\n"
        << "  of which zip+deflate alone: " << shown(zipTime) << "\n"
        << "  deflate floor: " << distinct.size() << " distinct parts deflated alone, one thread, " << floorBytes
        << " bytes, " << shown(floorTime) << "\n"
        << "import:   " << imported.items.size() << " items back, " << shown(importTime) << "\n"
        << "  of which unzip alone: " << shown(unzipTime) << "; slides read (with the unzip): " << shown(slidesTime)
        << "\n";
    if (toolFailed) {
        out << "whole process: ombrel export failed\n";
        return 1;
    }
    const double inMs = medianOf(inProcess), writtenMs = medianOf(inProcessWritten), wholeMs = medianOf(whole);
    out << "export from the script's text, " << inProcess.size() << " alternated runs, medians:\n"
        << "  in this process:                   " << QString::number(inMs, 'f', 1) << " ms\n"
        << "  in this process, file written too: " << QString::number(writtenMs, 'f', 1) << " ms\n"
        << "  ombrel export, whole process:      " << QString::number(wholeMs, 'f', 1) << " ms\n"
        << "  gap to the export in process: " << QString::number(wholeMs - inMs, 'f', 1)
        << " ms; to the export with its file written: " << QString::number(wholeMs - writtenMs, 'f', 1) << " ms\n";
    return 0;
}
