// ombrel subtitles: a record written by the application becomes the same
// subtitles the export writes, with the tool's options and its refusals.
#include "ExternalTool.h"
#include "exchange/subtitles/TimedSubtitles.h"
#include "files/ShowRecordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

const QString Cli = QStringLiteral(OMBREL_CLI);

// One cue at 1000 and an end mark at 3500. Counted from the cue itself, as the tool does by
// default, that is a subtitle from 0 to 2.5 seconds; the 1000 before it only shows up with --start
// 0.
files::RecordedShow showAt(qint64 from, const QString &text)
{
    files::RecordedShow show;
    show.from = from;
    files::RecordedCue first;
    first.at = 1000;
    first.step = 0;
    first.num = QStringLiteral("5");
    first.lines = {text};
    files::RecordedCue end;
    end.kind = files::RecordedCue::Kind::End;
    end.at = 3500;
    show.cues = {first, end};
    return show;
}

} // namespace

// The slots share one temporary folder, so the record written at the start serves every run, and
// each row that writes a file needs an output name of its own.
class TestCliSubtitles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

private Q_SLOTS:
    // The second show starts 86,400,000 after the first, which makes it the newest. Both files are
    // closed by their destructors on return, so their bytes are on disk before the tool first
    // runs.
    void initTestCase()
    {
        files::ShowRecord record;
        record.file = QStringLiteral("Carmen.ombrel");
        record.shows = {showAt(1793129405123, QStringLiteral("Ensaio")), showAt(1793215805123, QStringLiteral("*Estreia*"))};
        QFile file(path("Carmen.registo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files::showRecordBytes(record));
        QFile translated(path("Traducao.ombrel"));
        QVERIFY(translated.open(QIODevice::WriteOnly));
        translated.write("Ensaio\n#[en] Rehearsal\n\n*Estreia*\n#[en] *Premiere*\n");
    }

    void writesTheChosenShow_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("expected");
        // Without --show the newest show is taken. SubRip has CRLF line ends and a comma before
        // the milliseconds; WebVTT, in the next row, has LF and a point.
        QTest::newRow("newest show, SubRip") << QStringList{} << "a.srt"
                                             << QByteArray("1\r\n00:00:00,000 --> 00:00:02,500\r\n<i>Estreia</i>\r\n\r\n");
        // Shows are counted from 1. The offset may have a decimal comma and the extension may be
        // in capitals: 0 + 1.5 gives 1.5 seconds, and 2.5 + 1.5 gives 4.
        QTest::newRow("first show, WebVTT, offset")
            << QStringList{"--show", "1", "--offset", "+1,5"} << "b.VTT"
            << QByteArray("WEBVTT\n\n1\n00:00:01.500 --> 00:00:04.000\nEnsaio\n\n");
        // Times now count from the start of the show: 1000 - 250 = 750 and 3500 - 250 = 3250
        // milliseconds.
        QTest::newRow("start mark typed, negative offset")
            << QStringList{"--start", "0", "--offset", "-0.25"} << "c.srt"
            << QByteArray("1\r\n00:00:00,750 --> 00:00:03,250\r\n<i>Estreia</i>\r\n\r\n");
        QTest::newRow("in English, from the script's translation")
            << QStringList{"--lingua", "en", "--guiao", "Traducao.ombrel"} << "d.srt"
            << QByteArray("1\r\n00:00:00,000 --> 00:00:02,500\r\n<i>Premiere</i>\r\n\r\n");
    }
    void writesTheChosenShow()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QByteArray, expected);
        for (QString &o : options)
            if (o.endsWith(QStringLiteral(".ombrel")))
                o = path(o);
        const ToolRun run = runTool(Cli, QStringList{"subtitles", path("Carmen.registo"), "-o", path(output)} + options);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, path(output) + QStringLiteral(": 1 legenda\n"));
        QFile file(path(output));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // In these rows an argument that cannot be used gives 2, and a record that cannot serve
        // the request gives 1.
        QTest::newRow("no output") << QStringList{"Carmen.registo"} << 2 << "uso: ombrel subtitles";
        QTest::newRow("other format") << QStringList{"Carmen.registo", "-o", "x.txt"} << 2 << "deve terminar em .srt ou .vtt";
        QTest::newRow("offset not a number") << QStringList{"Carmen.registo", "-o", "x.srt", "--offset", "dois"} << 2
                                             << "--offset precisa de um número de segundos";
        QTest::newRow("no such show") << QStringList{"Carmen.registo", "-o", "x.srt", "--show", "3"} << 1
                                      << "o registo tem 2 apresentações";
        QTest::newRow("not a record") << QStringList{"Carmen.ombrel", "-o", "x.srt"} << 1 << "Carmen.ombrel";
        QTest::newRow("a language the script has not") << QStringList{"Carmen.registo", "-o", "x.srt", "--lingua", "en"}
                                                        << 2 << "o guião não tem a língua en";
        QTest::newRow("no language code") << QStringList{"Carmen.registo", "-o", "x.srt", "--lingua", "inglês"} << 2
                                          << "--lingua precisa do código de uma língua";
    }
    void refuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The record names Carmen.ombrel as its script. This one has no translation, as the
        // "--lingua en" row needs, and it gives the "not a record" row a file that exists. It is
        // closed before the tool starts, or its text could still sit in the buffer.
        QFile script(path("Carmen.ombrel"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("Ensaio\n");
        script.close();
        // Only file names get the folder: x.srt has a dot and no leading dash, while --show, 3 and
        // dois stay as they are.
        for (QString &a : arguments)
            if (a.contains(u'.') && !a.startsWith(u'-') && a != u"0.25")
                a = path(a);
        const ToolRun run = runTool(Cli, QStringList{"subtitles"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith(u"ombrel: ") && run.err.contains(message), qPrintable(run.err));
        // No row of the other test writes x.srt, so a file found here would come from a refused
        // run.
        QVERIFY(!QFile::exists(path("x.srt")));
    }
};

QTEST_GUILESS_MAIN(TestCliSubtitles)
#include "tst_cli_subtitles.moc"
