// What a hostile presentation costs the import: a slide whose text inflates
// from a few kilobytes to tens of mebibytes (one long run, or as many tiny
// runs), beside an honest 2000-surtitle export. Each file is imported, as
// `ombrel import` does (slides, import result, script text), in a process of
// its own so that its peak resident memory (getrusage) is its alone; the
// workload, sizes, outcome, time and peak are printed.
#include "exchange/package/ZipReader.h"
#include "exchange/package/ZipWriter.h"
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

const QByteArray Namespaces = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                              " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                              " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

QByteArray bomb(const QByteArray &paragraph)
{
    ZipWriter zip(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    zip.add(QStringLiteral("ppt/presentation.xml"),
            "<p:presentation " + Namespaces + "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst></p:presentation>");
    zip.add(QStringLiteral("ppt/_rels/presentation.xml.rels"),
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\""
            " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" Target=\"slides/slide1.xml\"/>"
            "</Relationships>");
    zip.add(QStringLiteral("ppt/slides/slide1.xml"), "<p:sld " + Namespaces + "><p:cSld><p:spTree><p:sp><p:txBody>" + paragraph
                                                        + "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>");
    return zip.finish();
}

QByteArray honestDeck(int surtitles)
{
    QString text = QStringLiteral("#= Título: Carmen\n#= Produção: TMRV\n\n");
    for (int i = 1; i <= surtitles; ++i)
        text += QStringLiteral("-Legenda %1, **toreador**, *en garde*!\n-E a segunda linha da %1.\n\n").arg(i);
    const ExportSource source = exportSource(text, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
    PptxOptions options;
    options.stamp = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    return buildPptx(script::pptxItems(source.blocks, true, false), coverLinesOf(source.blocks), options).value().bytes;
}

// The child: one import, then its figures on one line. With `caps` 512 MiB
// for the whole package and for one part, as the reader once allowed.
int importOnce(const QString &path, const QByteArray &caps)
{
    ZipLimits limits;
    if (caps == "512") {
        limits.maxTotalSize = qint64(512) << 20;
        limits.maxPartSize = qint64(512) << 20;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    QElapsedTimer timer;
    timer.start();
    const Result<QList<ImportedSlide>> slides = readSlides(bytes, limits);
    qsizetype scriptChars = 0;
    if (slides)
        scriptChars = importScriptText(importResult(*slides), QDate(2026, 1, 1)).size();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%9.0f ms  peak %6ld MB  %s\n", ms, usage.ru_maxrss / 1024,
                slides ? qPrintable(QStringLiteral("read, script of %1 characters").arg(scriptChars))
                       : qPrintable(QStringLiteral("refused: ") + slides.error()));
    return 0;
}

// Writes the cases into `dir` and their list, one "file|name|inflated bytes" a line.
int makeCases(const QString &dir)
{
    QFile list(dir + QStringLiteral("/cases.txt"));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    int index = 0;
    auto add = [&](const char *name, const QByteArray &bytes, qint64 inflated) {
        const QString path = dir + QStringLiteral("/case%1.pptx").arg(index++);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return;
        out.write(bytes);
        list.write(path.toUtf8() + '|' + name + '|' + QByteArray::number(inflated) + '\n');
    };
    for (const int mib : {16, 31, 64, 200}) {
        const QByteArray run = "<a:p><a:r><a:t>" + QByteArray(qsizetype(mib) << 20, 'A') + "</a:t></a:r></a:p>";
        add("one run of A", bomb(run), run.size());
        const QByteArray tiny = "<a:r><a:t>A</a:t></a:r>";
        const QByteArray runs = "<a:p>" + tiny.repeated((qsizetype(mib) << 20) / tiny.size()) + "</a:p>";
        add("tiny runs", bomb(runs), runs.size());
    }
    const QByteArray deck = honestDeck(2000);
    qint64 inflated = 0;
    if (const Result<Package> parts = readZip(deck))
        for (const QByteArray &part : parts->parts)
            inflated += part.size();
    add("2000-surtitle export", deck, inflated);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--import")
        return importOnce(QString::fromLocal8Bit(argv[2]), argv[3]);
    if (argc == 3 && QByteArray(argv[1]) == "--make")
        return makeCases(QString::fromLocal8Bit(argv[2]));
    // "--caps 512": the caps the reader once had, for the figures before.
    const QByteArray caps = argc == 3 && QByteArray(argv[1]) == "--caps" ? QByteArray(argv[2]) : QByteArray("default");

    // The files are made by another process: a peak of resident memory is
    // kept across exec, so this one must never hold them.
    QTemporaryDir dir;
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make"), dir.path()}) != 0)
        return 1;
    QFile list(dir.filePath(QStringLiteral("cases.txt")));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    std::printf("import of one file per process, caps %s (time from the bytes to the script text)\n", caps.constData());
    while (!list.atEnd()) {
        const QList<QByteArray> fields = list.readLine().trimmed().split('|');
        if (fields.size() != 3)
            continue;
        const QString path = QString::fromUtf8(fields[0]);
        std::printf("%-22s %8.1f KB packed, %6.1f MiB inflated: ", fields[1].constData(),
                    double(QFileInfo(path).size()) / 1024, double(fields[2].toLongLong()) / (1 << 20));
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import"), path, QString::fromLatin1(caps)});
        child.waitForFinished(-1);
        std::fflush(stdout);
    }
    return 0;
}
