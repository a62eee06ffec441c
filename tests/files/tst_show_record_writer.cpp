// The show's record reaches its file whole, newest last, without the cue
// waiting for the disk; a write that fails says so.
#include "files/ShowRecordWriter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::files;

namespace {

// Builds a show of the given length whose cue i has time 1000 × i and number 5 × i. Records of
// different lengths are therefore never equal, and an older one left in the file shows up in the
// comparison.
ShowRecord recordWith(int cues)
{
    ShowRecord record;
    record.file = QStringLiteral("Carmen.ombrel");
    RecordedShow show;
    show.from = 1793129405123;
    for (int i = 0; i < cues; ++i) {
        RecordedCue cue;
        cue.at = 1000 * i;
        cue.step = i;
        cue.num = QString::number(5 * i);
        cue.lines = {QStringLiteral("Legenda %1").arg(i)};
        show.cues.append(cue);
    }
    record.shows = {show};
    return record;
}

} // namespace

class ShowRecordWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newestRecordWins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Carmen.registo");
        ShowRecordWriter writer(path);
        QSignalSpy written(&writer, &ShowRecordWriter::written);
        for (int i = 1; i <= 200; ++i)
            writer.put(recordWith(i), quint64(i));
        // Must come before the file is read: the writes don't happen within put(), and without
        // waiting the file could still hold an earlier record.
        writer.flush();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto read = parseShowRecord(QStringLiteral("Carmen.registo"), file.readAll());
        QVERIFY(read.ok());
        QCOMPARE(*read, recordWith(200));
        // Only what was reached is reported, in order, ending with the newest.
        QTRY_VERIFY(!written.isEmpty() && written.last().first().toULongLong() == 200);
        // Starts below the first serial, 1. The serials must rise strictly but may skip, since a
        // record overtaken by a newer one need not be written.
        quint64 before = 0;
        for (const QList<QVariant> &signal : std::as_const(written)) {
            QVERIFY(signal.first().toULongLong() > before);
            before = signal.first().toULongLong();
        }
    }

    void failureIsReported()
    {
        QTemporaryDir dir;
        // The folder in this path is never created, so the file can't be opened for writing.
        ShowRecordWriter writer(dir.filePath("não existe/Carmen.registo"));
        QSignalSpy failed(&writer, &ShowRecordWriter::failed);
        writer.put(recordWith(1), 7);
        // The report comes later through the event loop, which QTRY_COMPARE keeps running. It
        // carries the serial passed to put(), so the caller knows which record was lost, and a
        // message as its last argument.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toULongLong(), quint64(7));
        QVERIFY(!failed.first().last().toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ShowRecordWriterTest)
#include "tst_show_record_writer.moc"
