/*
 * Builds ZIP archives in memory and on devices, reads them back, and holds the result against zlib
 * and, where installed, the unzip tools. Sound archives come from ZipWriter; those with a wrong
 * field come mostly from rawArchive(), which lays out a single entry byte by byte. Each writer
 * gets the same fixed time stamp, because two builds of the same entries are compared byte for
 * byte. A writer is filled first and ended once, by finish() or finishTo(). Bad archives must fail
 * with one exact message, whether or not the reader inflates parts into shared blocks.
 */
#include "exchange/package/ZipFormat.h"
#include "exchange/package/ZipReader.h"
#include "exchange/package/ZipWriter.h"
#include "ExternalTool.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <zlib.h>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// ZIP keeps seconds in steps of two, so the even 26 is stored without rounding. The date and the
// minute are looked for again in what zipinfo prints.
const QDateTime Stamp(QDate(2026, 3, 14), QTime(15, 9, 26));

// A hand-made archive of one entry, to corrupt fields the writer never gets wrong.
struct RawEntry {
    QByteArray name = "a.txt";
    QByteArray data = "hello hello hello";
    quint16 method = zip::MethodDeflate;
    // Written to the local and to the central header alike.
    quint16 flags = 0;
    // Goes into the headers only; the data keeps its true length, so any value but the real one
    // makes the entry lie about itself.
    qint64 declaredSize = -1;   // default: the real size
    // Added to the true checksum, so 1 is enough to make it wrong.
    qint64 crcDelta = 0;
    // Only the central directory and the end records change; the local header keeps its 32-bit
    // fields.
    bool zip64 = false;         // sizes and offset in ZIP64 records
};

// Gives a bare deflate stream, as ZIP stores it: the negative window size leaves out zlib's own
// header and checksum.
QByteArray rawDeflate(const QByteArray &data)
{
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is the worst case for these settings, so a single call with Z_FINISH has room to
    // end the stream. It has to be asked after deflateInit2, which fixes the settings.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), 0);
    // zlib declares its input without const but only reads it, so the cast changes nothing in
    // data.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer from the worst case to what was really written; total_out has to be read
    // before deflateEnd().
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Writes the local header and data, then the central directory, then the end record, with the
// ZIP64 records before that last one if asked for. Offsets are taken from the length of out as it
// grows, so the order of the writes matters.
QByteArray rawArchive(const RawEntry &e)
{
    using namespace zip;
    // Only deflate is really compressed. Any other method number, such as the 12 of the bzip2 row,
    // is put over the plain bytes.
    const QByteArray packed = e.method == MethodDeflate ? rawDeflate(e.data) : e.data;
    // The checksum is that of the uncompressed data, whatever the method.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size())) + e.crcDelta);
    const quint64 size = e.declaredSize < 0 ? quint64(e.data.size()) : quint64(e.declaredSize);
    QByteArray out;
    put32(out, LocalHeaderSig);
    put16(out, 20); put16(out, e.flags); put16(out, e.method); put16(out, 0); put16(out, 0);
    // The size is cut to 32 bits here. The 20 GiB of one row is five times 4 GiB, so its low 32
    // bits are 0; the true figure stands in the ZIP64 field further on.
    put32(out, crc); put32(out, quint32(packed.size())); put32(out, quint32(size));
    put16(out, quint16(e.name.size())); put16(out, 0);
    out += e.name + packed;
    const quint64 central = quint64(out.size());
    put32(out, CentralHeaderSig);
    put16(out, 45); put16(out, 20); put16(out, e.flags); put16(out, e.method); put16(out, 0); put16(out, 0);
    put32(out, crc);
    // A field full of ones sends the reader to the ZIP64 extra field for the real value.
    put32(out, e.zip64 ? 0xffffffffu : quint32(packed.size()));
    put32(out, e.zip64 ? 0xffffffffu : quint32(size));
    // The extra field takes 28 bytes: 4 for its id and length, and 24 for three numbers of 8
    // bytes.
    put16(out, quint16(e.name.size())); put16(out, e.zip64 ? 28 : 0); put16(out, 0);
    put16(out, 0); put16(out, 0); put32(out, 0);
    put32(out, e.zip64 ? 0xffffffffu : 0);
    out += e.name;
    if (e.zip64) {
        put16(out, Zip64ExtraId); put16(out, 24);
        // The order is fixed by the format: uncompressed size, compressed size, offset. The offset
        // is 0 because the only entry starts the archive.
        put64(out, size); put64(out, quint64(packed.size())); put64(out, 0);
    }
    // Taken before the ZIP64 records are added, since they are not part of the central directory.
    const quint64 centralSize = quint64(out.size()) - central;
    if (e.zip64) {
        const quint64 end64 = quint64(out.size());
        // The 44 is the length of what follows that field: two numbers of 2 bytes, two of 4 and
        // four of 8.
        put32(out, Zip64EndSig); put64(out, 44); put16(out, 45); put16(out, 45); put32(out, 0); put32(out, 0);
        put64(out, 1); put64(out, 1); put64(out, centralSize); put64(out, central);
        // The locator holds the position of the ZIP64 end record, which is why that was noted
        // before writing it.
        put32(out, Zip64LocatorSig); put32(out, 0); put64(out, end64); put32(out, 1);
    }
    put32(out, EndSig); put16(out, 0); put16(out, 0);
    // Entry counts and the directory's offset get the all-ones marker, while the directory's size
    // stays real, as a reader must be able to take the two kinds mixed.
    put16(out, e.zip64 ? 0xffff : 1); put16(out, e.zip64 ? 0xffff : 1);
    put32(out, quint32(centralSize)); put32(out, e.zip64 ? 0xffffffffu : quint32(central)); put16(out, 0);
    return out;
}

// A short part, one that compresses well and an empty one. refusesBadArchives_data() cuts pieces
// off this archive, so it must stay well over 200 bytes long.
QByteArray sampleArchive()
{
    ZipWriter writer(Stamp);
    writer.add(QStringLiteral("[Content_Types].xml"), "<Types/>");
    writer.add(QStringLiteral("ppt/presentation.xml"), QByteArray(5000, 'x'));
    writer.add(QStringLiteral("docProps/app.xml"), QByteArray());
    return writer.finish();
}

// Parts filled in from one template, the way a presentation's slides are.
QList<QByteArray> templatedParts(int count, const QByteArray &head, const QByteArray &tail)
{
    // The numbers 0, 7, 14 and so on grow from one digit to several, so the tail does not begin at
    // the same place in each part.
    QList<QByteArray> parts;
    for (int i = 0; i < count; ++i)
        parts.append(head + "<a:t>" + QByteArray::number(i * 7) + "</a:t>" + tail);
    return parts;
}

// A device that takes so many bytes and refuses the rest, as a full disk does.
class FillingDevice : public QIODevice {
public:
    // Opens itself, so it can be handed to finishTo() as it is.
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        // A block that does not fit is refused whole and not counted, so written never passes the
        // room given.
        if (written + size > m_room)
            return -1;
        written += size;
        return size;
    }

private:
    qint64 m_room;
};

// Enough entries, repeated and sharing heads, to be written in several pieces.
void fillWithSlides(ZipWriter &writer)
{
    // The head ends in a tag end, where a shared beginning can be cut. With the numbers changing
    // after it, no two slides are the same.
    const QList<QByteArray> parts = templatedParts(3000, QByteArray(600, 'h') + '>', "</p:sld>");
    for (int i = 0; i < parts.size(); ++i) {
        writer.add(QStringLiteral("ppt/slides/slide%1.xml").arg(i), parts[i]);
        // The same bytes 3000 times over, against slides that share only their beginning.
        writer.add(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i), "<Relationships/>");
    }
    // Added last but placed at the front of the archive.
    writer.addFirst(QStringLiteral("[Content_Types].xml"), "<Types/>");
}

} // namespace

// Lets a test table hold a RawEntry in a column. It has to stand outside any namespace and after
// the struct.
Q_DECLARE_METATYPE(RawEntry)

class TestZip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenArchiveReadsBackInOrder()
    {
        const Result<Package> package = readZip(sampleArchive());
        QVERIFY2(package.ok(), qPrintable(package.ok() ? QString() : package.error()));
        // The names are compared as a list, so their order in the archive counts too.
        QCOMPARE(package->names, (QStringList{"[Content_Types].xml", "ppt/presentation.xml", "docProps/app.xml"}));
        QCOMPARE(package->bytes("ppt/presentation.xml"), QByteArray(5000, 'x'));
        // An entry that is missing might give empty bytes as well; the list of names above is what
        // shows that this one is there.
        QCOMPARE(package->bytes("docProps/app.xml"), QByteArray());
    }

    // Names are kept in UTF-8 side by side in blocks: a name refused as a
    // repeat must leave no trace, and none may spill into the next.
    void namesReadBackAsGiven_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        const QString accented = QStringLiteral("ppt/media/canção é.png");
        // Long, yet within the 65535 bytes a ZIP name can have. With a b added it makes a second
        // name that differs only after 40000 equal letters.
        const QString big = QString(40000, u'a');
        QTest::newRow("plain") << QStringList{"a.xml", "b/c.xml"} << QStringList{"a.xml", "b/c.xml"};
        QTest::newRow("accented") << QStringList{"a.xml", accented, "b.xml"} << QStringList{"a.xml", accented, "b.xml"};
        QTest::newRow("repeat refused between two")
            << QStringList{"a.xml", accented, "a.xml", accented, "c.xml"} << QStringList{"a.xml", accented, "c.xml"};
        QTest::newRow("names past a block") << QStringList{big, big + u'b', "x.xml", big}
                                            << QStringList{big, big + u'b', "x.xml"};
    }
    void namesReadBackAsGiven()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        ZipWriter writer(Stamp);
        QStringList refused;
        // Each entry holds its own name as content, so bytes that ended up under another name
        // would show. addNew() answers false for a repeat.
        for (const QString &name : names)
            if (!writer.addNew(name, name.toUtf8(), ZipWriter::fingerprintOf(name.toUtf8())))
                refused.append(name);
        // Just the repeats may be refused: five names with three expected means two refusals.
        QCOMPARE(refused.size(), names.size() - expected.size());
        // Holds for a refused name as well, since its first entry is still there.
        for (const QString &name : names)
            QVERIFY(writer.contains(name));
        QVERIFY(!writer.contains(QStringLiteral("d.xml")));
        const Result<Package> package = readZip(writer.finish());
        QVERIFY2(package.ok(), qPrintable(package.ok() ? QString() : package.error()));
        QCOMPARE(package->names, expected);
        for (const QString &name : expected)
            QCOMPARE(package->bytes(name), name.toUtf8());
    }

    // Entries are compressed on several threads: the archive must not depend on that.
    void sameBytesEveryTimeEachEntryDeflatedAtLevel6()
    {
        QByteArray types;
        for (int i = 0; i < 200; ++i)
            types += "<Override PartName=\"/ppt/slides/slide" + QByteArray::number(i) + ".xml\"/>";
        auto build = [&] {
            ZipWriter writer(Stamp);
            // Two out of three parts are the same, and every third has a content of its own, so
            // both repeated and single parts go through the threads.
            for (int i = 0; i < 3000; ++i)
                writer.add(QStringLiteral("p/%1.xml").arg(i), i % 3 ? QByteArray("<same/>") : QByteArray::number(i).repeated(50));
            writer.addFirst(QStringLiteral("[Content_Types].xml"), types);
            return writer.finish();
        };
        const QByteArray archive = build();
        // The second build meets another timing of the threads; even so the bytes have to agree.
        QCOMPARE(build(), archive);
        const Result<Package> package = readZip(archive);
        QVERIFY(package.ok());
        QCOMPARE(package->names.size(), 3001);
        QCOMPARE(package->names.first(), QStringLiteral("[Content_Types].xml"));
        QCOMPARE(package->names.last(), QStringLiteral("p/2999.xml"));
        // 2998 leaves 1 when divided by 3 and gets the shared content; 2997 divides evenly and
        // holds its own number.
        QCOMPARE(package->bytes("p/2998.xml"), QByteArray("<same/>"));
        QCOMPARE(package->bytes("p/2997.xml"), QByteArray("2997").repeated(50));

        QByteArray expected(int(compressBound(uLong(types.size()))), '\0');
        z_stream zs{};
        // The same settings as in rawDeflate(): level 6 and no zlib header. The writer's first
        // entry has to match this stream byte for byte.
        deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = reinterpret_cast<Bytef *>(types.data());
        zs.avail_in = uInt(types.size());
        zs.next_out = reinterpret_cast<Bytef *>(expected.data());
        zs.avail_out = uInt(expected.size());
        // Anything but Z_STREAM_END would mean that the buffer was too small and the comparison
        // below worthless.
        QCOMPARE(deflate(&zs, Z_FINISH), Z_STREAM_END);
        expected.resize(qsizetype(zs.total_out));
        deflateEnd(&zs);
        // A local header has 30 fixed bytes and the name [Content_Types].xml has 19, so with no
        // extra field the data begins at 49.
        const qsizetype dataStart = 30 + 19; // local header and the name of the first entry
        // Byte 18 of a local header is where the compressed size stands, and the first entry
        // begins at 0.
        QCOMPARE(zip::get32(archive, 18), quint32(expected.size()));
        QCOMPARE(archive.mid(dataStart, expected.size()), expected);
    }

    // Parts that repeat the head of the parts before them are packed as that
    // head's compressed form plus the rest: each must still inflate to its
    // exact bytes, here and in an outside reader.
    void partsSharingAHeadReadBackExactly_data()
    {
        QTest::addColumn<QList<QByteArray>>("parts");
        const QByteArray head = "<?xml version=\"1.0\"?><p:notes>" + QByteArray("<p:sp><p:spPr/></p:sp>").repeated(30);
        const QByteArray tail = QByteArray("<p:sp><a:fld type=\"slidenum\"/></p:sp>").repeated(8) + "</p:notes>";
        QTest::newRow("numbered parts of one template") << templatedParts(400, head, tail);
        // With an empty tail the parts end soon after their number, leaving very little beyond the
        // shared head.
        QTest::newRow("nothing after the filling") << templatedParts(50, head, QByteArray());
        // The second part begins with the whole of the first, the third repeats the first exactly,
        // and the fourth goes on from the second.
        QTest::newRow("a part that is the head of the next")
            << QList<QByteArray>{head + "<x/>", head + "<x/><y/>", head + "<x/>", head + "<x/><y/><z/>"};
        // Ten bytes 5000 times make a head of some 50000, while deflate can refer back 32768 at
        // most.
        QTest::newRow("a head farther back than deflate reaches")
            << templatedParts(20, QByteArray("<r>") + QByteArray("<k v=\"1\"/>").repeated(5000), tail);
        // Small parts are compressed with a smaller table than large ones:
        // one head shared by parts of both kinds.
        QTest::newRow("parts small and large sharing a head")
            << [&] {
                   QList<QByteArray> parts;
                   // The middle grows from nothing at 0 to 39 * 60 = 2340 repeats of two digits,
                   // 4680 bytes, so the sizes pass from small to large within one list.
                   for (int i = 0; i < 40; ++i)
                       parts << head + QByteArray("<a:t>") + QByteArray::number(i).repeated(i * 60) + "</a:t>" + tail;
                   return parts;
               }();
        // Three parts that are equal up to their last byte and contain no closing bracket at all.
        QByteArray binary(3000, '\x01');
        QTest::newRow("no tag end to cut at") << QList<QByteArray>{binary + "a", binary + "b", binary + "c"};
        QTest::newRow("parts of two templates interleaved")
            << [&] {
                   QList<QByteArray> parts;
                   // The second template starts with the first one's tail, so the two differ from
                   // their first tag on.
                   const QList<QByteArray> a = templatedParts(60, head, tail), b = templatedParts(60, tail + head, head);
                   for (int i = 0; i < 60; ++i)
                       parts << a[i] << b[i] << a[i];
                   return parts;
               }();
    }
    void partsSharingAHeadReadBackExactly()
    {
        QFETCH(QList<QByteArray>, parts);
        auto build = [&] {
            ZipWriter writer(Stamp);
            for (qsizetype i = 0; i < parts.size(); ++i)
                writer.add(QStringLiteral("p/%1.xml").arg(i), parts[i]);
            return writer.finish();
        };
        const QByteArray archive = build();
        // Which parts share a head must not depend on the timing of the threads either.
        QCOMPARE(build(), archive);
        const Result<Package> package = readZip(archive);
        QVERIFY2(package.ok(), qPrintable(package.ok() ? QString() : package.error()));
        for (qsizetype i = 0; i < parts.size(); ++i)
            QCOMPARE(package->bytes(QStringLiteral("p/%1.xml").arg(i)), parts[i]);

        const QString unzip = findTool("unzip");
        // Returns instead of skipping, because the check with the reader above has already been
        // made.
        if (unzip.isEmpty())
            return;
        QTemporaryDir dir;
        QFile file(dir.filePath("t.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(archive);
        file.close();
        const ToolRun test = runTool(unzip, {"-t", file.fileName()});
        // The -t option inflates each entry and compares its checksum, so a wrongly joined stream
        // is noticed there as well.
        QVERIFY2(test.exitCode == 0 && test.out.contains("No errors detected"), qPrintable(test.out));
    }

    // An export written straight to its file is laid out in pieces (to a
    // file, on a thread of their own): the file must be the archive built in
    // memory, byte for byte, also after what the file held before.
    void archiveWrittenToADeviceIsTheArchiveInMemory_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("memory buffer") << false << QByteArray();
        QTest::newRow("file") << true << QByteArray();
        QTest::newRow("file already written to") << true << QByteArray(70000, 'x');
    }
    void archiveWrittenToADeviceIsTheArchiveInMemory()
    {
        QFETCH(bool, toFile);
        QFETCH(QByteArray, before);
        ZipWriter inMemory(Stamp);
        fillWithSlides(inMemory);
        // What was in the file comes first and the archive follows unchanged. Its offsets must
        // therefore count from the archive's own start, not from the start of the file.
        const QByteArray expected = before + inMemory.finish();
        // Guards the test itself: an archive small enough for one piece would pass without trying
        // the others.
        QVERIFY(expected.size() > 2 * 256 * 1024);

        ZipWriter streamed(Stamp);
        fillWithSlides(streamed);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("o.zip")));
        QBuffer buffer;
        // The cast gives both branches one type, so the reference is to the object itself and not
        // to a copy.
        QIODevice &device = toFile ? static_cast<QIODevice &>(file) : buffer;
        QVERIFY(device.open(QIODevice::WriteOnly));
        // Leaves the device 70000 bytes in for the last row, and finishTo() has to go on from
        // there.
        QCOMPARE(device.write(before), before.size());
        QVERIFY(streamed.finishTo(device));
        // Closing writes out what the file still holds in its buffer; read before that, its end
        // could be missing.
        device.close();
        QByteArray written = buffer.data();
        if (toFile) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            written = file.readAll();
        }
        // Sizes first, so a failure tells whether bytes are missing or different.
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    // The reason shown comes from errno: it must survive the writing thread.
    void deviceRefusingPartOfTheArchiveIsReported()
    {
        ZipWriter writer(Stamp);
        fillWithSlides(writer);
        // The same entries make more than 512 KiB in the test before this one, so 300 KiB run out
        // in the middle of the archive.
        FillingDevice full(300 * 1024);
        QVERIFY(!writer.finishTo(full));
        QVERIFY(full.written < 300 * 1024);

        ZipWriter again(Stamp);
        fillWithSlides(again);
        // Linux lets this device be opened and then fails each write to it as if the disk were
        // full.
        QFile disk(QStringLiteral("/dev/full"));
        if (!disk.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full here");
        // Cleared, so an ENOSPC found afterwards was set by finishTo() and is not left from an
        // earlier call.
        errno = 0;
        QVERIFY(!again.finishTo(disk));
        // Looked at straight after the call, as almost any later one may change errno.
        QCOMPARE(errno, ENOSPC);
        QCOMPARE(disk.error(), QFileDevice::ResourceError);
    }

    void manyEntriesUseZip64EndRecords()
    {
        ZipWriter writer(Stamp);
        // The plain end record counts entries in 16 bits, up to 65535, so 70000 need the ZIP64
        // records.
        for (int i = 0; i < 70000; ++i)
            writer.add(QString::number(i), QByteArray::number(i));
        const QByteArray archive = writer.finish();
        // The end record has 22 bytes when there is no comment, and its total count stands at byte
        // 10, 12 before the end. All ones there send the reader to the ZIP64 record.
        QCOMPARE(zip::get16(archive, archive.size() - 12), quint16(0xffff));
        const Result<Package> package = readZip(archive);
        QVERIFY(package.ok());
        QCOMPARE(package->names.size(), 70000);
        QCOMPARE(package->bytes("69999"), QByteArray("69999"));
    }

    void readsEntries_data()
    {
        QTest::addColumn<RawEntry>("entry");
        RawEntry stored; stored.method = zip::MethodStored;
        QTest::newRow("deflate") << RawEntry{};
        QTest::newRow("stored") << stored;
        RawEntry zip64; zip64.zip64 = true;
        QTest::newRow("ZIP64 sizes and offset in the extra field") << zip64;
        RawEntry traversal; traversal.name = "../../etc/passwd";
        QTest::newRow("name climbing out stays a plain key") << traversal;
    }
    void readsEntries()
    {
        QFETCH(RawEntry, entry);
        ZipLimits inBlocks;
        inBlocks.inBlocks = true;
        // Each entry is read twice, into a buffer of its own and into shared blocks, with the same
        // result expected.
        for (const ZipLimits &limits : {ZipLimits{}, inBlocks}) {
            const Result<Package> package = readZip(rawArchive(entry), limits);
            QVERIFY2(package.ok(), qPrintable(package.ok() ? QString() : package.error()));
            QCOMPARE(package->names, QStringList{QString::fromUtf8(entry.name)});
            QCOMPARE(package->bytes(QString::fromUtf8(entry.name)), entry.data);
        }
    }

    void refusesBadArchives_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "não é um arquivo ZIP";
        QTest::newRow("plain text") << QByteArray("Isto não é um ZIP, é só texto com mais de vinte e dois bytes.")
                                    << "não é um arquivo ZIP";
        const QByteArray good = sampleArchive();
        // The end record is still there, but its offsets count from a beginning that is now 200
        // bytes too far on.
        QTest::newRow("truncated at the front") << good.mid(200) << "arquivo ZIP truncado";
        // The second half held the end record, without which the rest is not taken for a ZIP at
        // all.
        QTest::newRow("cut in the middle") << good.left(good.size() / 2) << "não é um arquivo ZIP";
        RawEntry method; method.method = 12; // bzip2
        QTest::newRow("bzip2 entry") << rawArchive(method) << "método de compressão não suportado (12)";
        RawEntry encrypted; encrypted.flags = zip::FlagEncrypted;
        QTest::newRow("encrypted entry") << rawArchive(encrypted) << "o ZIP está cifrado";
        RawEntry crc; crc.crcDelta = 1;
        QTest::newRow("wrong CRC") << rawArchive(crc) << "CRC errado em a.txt";
        // The data has 17 bytes, so 5 is too few and the 50 of the next row too many. The checksum
        // is right in both; the size alone must give them away.
        RawEntry small; small.declaredSize = 5;
        QTest::newRow("inflates beyond its declared size") << rawArchive(small) << "dados comprimidos inválidos";
        RawEntry large; large.declaredSize = 50;
        QTest::newRow("inflates short of its declared size") << rawArchive(large) << "dados comprimidos inválidos";
        // A stored entry must have the same size packed and unpacked, and here 17 stands against
        // 3.
        RawEntry storedLie; storedLie.method = zip::MethodStored; storedLie.declaredSize = 3;
        QTest::newRow("stored sizes disagree") << rawArchive(storedLie) << "dados comprimidos inválidos";
        // The real data is 1 MiB. 20 GiB does not fit a 32-bit field, so the ZIP64 form is needed,
        // and the declared size alone must lead to the refusal.
        RawEntry bomb; bomb.data = QByteArray(1 << 20, 'A'); bomb.declaredSize = qint64(20) << 30; bomb.zip64 = true;
        QTest::newRow("declares 20 GiB") << rawArchive(bomb) << "a entrada a.txt é demasiado grande";
        // Readers differ on which of two entries of one name counts.
        ZipWriter twice(Stamp);
        // add() takes a name again where addNew() would refuse it, which is how the archives with
        // repeats are made.
        twice.add(QStringLiteral("ppt/slides/slide1.xml"), "<um/>");
        twice.add(QStringLiteral("ppt/presentation.xml"), "<p/>");
        twice.add(QStringLiteral("ppt/slides/slide1.xml"), "<outro/>");
        QTest::newRow("same name twice") << twice.finish() << "entrada repetida: ppt/slides/slide1.xml";
        ZipWriter cased(Stamp);
        cased.add(QStringLiteral("ppt/slides/slide1.xml"), "<um/>");
        // The message gives the spelling of the later entry, not that of the first.
        cased.add(QStringLiteral("PPT/Slides/Slide1.xml"), "<outro/>");
        QTest::newRow("same name in other case") << cased.finish() << "entrada repetida: PPT/Slides/Slide1.xml";
        ZipWriter accented(Stamp);
        accented.add(QStringLiteral("ppt/media/Canção.png"), "1");
        accented.add(QStringLiteral("ppt/media/CANÇÃO.png"), "2");
        QTest::newRow("accented name in other case") << accented.finish() << "entrada repetida: ppt/media/CANÇÃO.png";
        // The Kelvin sign is "k" in lower case: one name, though only one of them is ASCII.
        ZipWriter kelvin(Stamp);
        kelvin.add(QStringLiteral("ppt/k.xml"), "1");
        kelvin.add(QStringLiteral("ppt/\u212A.xml"), "2");
        QTest::newRow("ASCII and other letters alike in lower case") << kelvin.finish() << "entrada repetida: ppt/\u212A.xml";
        // Of several repeats, the first met in the archive's order is told.
        ZipWriter repeats(Stamp);
        // The b repeats at the fourth place and the a at the fifth, so b is told even though a was
        // the first name in the archive.
        for (const char *name : {"a.xml", "b.xml", "c.xml", "b.xml", "a.xml"})
            repeats.add(QString::fromLatin1(name), name);
        QTest::newRow("first repeat told") << repeats.finish() << "entrada repetida: b.xml";
        QByteArray garbledDirectory = good;
        // The directory's offset stands at byte 16 of the 22-byte end record, hence 6 before the
        // end. Changing the byte it points to breaks the signature of the first directory entry.
        garbledDirectory[qsizetype(zip::get32(good, good.size() - 6))] = 'Q';
        QTest::newRow("garbled central directory") << garbledDirectory << "diretório do ZIP inválido";
    }
    void refusesBadArchives()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, reason);
        const Result<Package> package = readZip(archive);
        QVERIFY(!package.ok());
        QCOMPARE(package.error(), reason);
        ZipLimits inBlocks;
        inBlocks.inBlocks = true;
        // The other way of reading must give the same message, so callers can show it without
        // knowing how the archive was read.
        const Result<Package> again = readZip(archive, inBlocks);
        QVERIFY(!again.ok());
        QCOMPARE(again.error(), reason);
    }

    void capsTheTotalInflatedSize()
    {
        // Many honest entries that together pass the cap: a zip bomb of width.
        ZipWriter writer(Stamp);
        // Forty parts of 1 MiB against a cap of 32 MiB: none is too large alone, only their sum.
        for (int i = 0; i < 40; ++i)
            writer.add(QString::number(i), QByteArray(1 << 20, char('a' + i % 26)));
        const Result<Package> package = readZip(writer.finish(), ZipLimits{qint64(32) << 20, 1000});
        QVERIFY(!package.ok());
        QCOMPARE(package.error(), QStringLiteral("o conteúdo do ZIP é demasiado grande"));
    }

    // One part past its cap is refused, unless only the XML parts are read
    // and it is none of them: a text reader never inflates the media.
    void capsEachPartAndCanLeaveMediaOut()
    {
        ZipWriter writer(Stamp);
        writer.add(QStringLiteral("ppt/presentation.xml"), "<p/>");
        // Three times the cap of 1 MiB set below, so this one part decides whether the package is
        // refused.
        writer.add(QStringLiteral("ppt/media/image1.png"), QByteArray(3 << 20, 'x'));
        writer.add(QStringLiteral("ppt/_rels/presentation.xml.rels"), "<r/>");
        // The endings are compared without regard to case, here and for the Rels below.
        writer.add(QStringLiteral("ppt/slides/Slide2.XML"), "<s/>");
        writer.add(QStringLiteral("ppt/slides/_rels/Slide2.XML.Rels"), "<r/>");
        // Neither this ending nor the bare name xml of the next entry counts as XML; the full
        // ending with its dot is asked for.
        writer.add(QStringLiteral("ppt/embeddings/a.xmlx"), "x");
        writer.add(QStringLiteral("ppt/embeddings/xml"), "x");
        const QByteArray archive = writer.finish();
        ZipLimits limits;
        limits.maxPartSize = 1 << 20;
        // Starts at another value, so PartTooLarge can only come from the reader.
        ZipFault fault = ZipFault::Malformed;
        const Result<Package> all = readZip(archive, limits, &fault);
        QVERIFY(!all.ok());
        QCOMPARE(all.error(), QStringLiteral("a entrada ppt/media/image1.png é demasiado grande"));
        QCOMPARE(fault, ZipFault::PartTooLarge);

        // The same cap stays in force, yet the image no longer matters because it is left out.
        limits.markupOnly = true;
        const Result<Package> markup = readZip(archive, limits);
        QVERIFY(markup.ok());
        QCOMPARE(markup->names, (QStringList{"ppt/presentation.xml", "ppt/_rels/presentation.xml.rels",
                                             "ppt/slides/Slide2.XML", "ppt/slides/_rels/Slide2.XML.Rels"}));

        // The cap still holds for the parts that are read: the 4 bytes of the presentation are
        // already past 2.
        limits.maxPartSize = 2;
        QVERIFY(!readZip(archive, limits).ok());
    }

    // A large package is inflated on several threads, each part into a
    // buffer of its own or side by side with others in one block: parts come
    // back whole and in order, and of two faults the first in the archive is
    // told.
    void largeArchivesReadInPieces_data()
    {
        QTest::addColumn<bool>("inBlocks");
        QTest::newRow("a buffer a part") << false;
        QTest::newRow("in blocks") << true;
    }
    void largeArchivesReadInPieces()
    {
        QFETCH(bool, inBlocks);
        ZipLimits limits;
        limits.inBlocks = inBlocks;
        ZipWriter writer(Stamp);
        QList<QByteArray> parts;
        for (int i = 0; i < 64; ++i) {
            // The first ten parts have 96 KiB and the others 128, each with its own number at the
            // front, so a part put in another's place is noticed.
            parts << QByteArray::number(i).repeated(1 << 15) + QByteArray(1 << 16, char('a' + i % 26));
            writer.add(QString::number(i), parts.last());
        }
        const QByteArray archive = writer.finish();
        const Result<Package> package = readZip(archive, limits);
        QVERIFY(package.ok());
        QCOMPARE(package->names.size(), 64);
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(package->names[i], QString::number(i));
            QVERIFY(package->bytes(QString::number(i)) == parts[i]);
        }

        // Wrong CRCs recorded for entries 50 and 10 of the directory.
        QByteArray damaged = archive;
        // Entry 50 is damaged first, but 10 comes earlier in the archive and must be the one told,
        // whichever thread finds its fault first.
        for (const QByteArray name : {QByteArray("50"), QByteArray("10")}) {
            qsizetype at = -1;
            // Looks for directory headers by their signature. The name begins at byte 46 and its
            // length stands at byte 28. The last match is kept: the directory follows all the
            // data, so a chance signature in compressed bytes does not win.
            for (qsizetype i = damaged.indexOf("PK\x01\x02"); i >= 0; i = damaged.indexOf("PK\x01\x02", i + 4))
                if (damaged.mid(i + 46, zip::get16(damaged, i + 28)) == name)
                    at = i;
            QVERIFY(at >= 0);
            // The checksum starts at byte 16. XOR with a value other than zero changes the byte
            // whatever it was.
            damaged[at + 16] = char(damaged[at + 16] ^ 0x5a);
        }
        const Result<Package> refused = readZip(damaged, limits);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error(), QStringLiteral("CRC errado em 10"));
    }

    void unzipSeesEntriesOrderAndLevel()
    {
        const QString unzip = findTool("unzip");
        const QString zipinfo = findTool("zipinfo");
        if (unzip.isEmpty() || zipinfo.isEmpty())
            QSKIP("unzip/zipinfo not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("a.zip");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sampleArchive());
        file.close();
        const ToolRun test = runTool(unzip, {"-t", path});
        QCOMPARE(test.exitCode, 0);
        QVERIFY2(test.out.contains("No errors detected"), qPrintable(test.out));
        const ToolRun info = runTool(zipinfo, {path});
        QCOMPARE(info.exitCode, 0);
        QStringList names;
        for (const QString &line : info.out.split('\n')) {
            const QStringList fields = line.simplified().split(' ');
            // An entry's line has nine fields with fat as the third, the system the archive says
            // it was made on. The heading and the closing line of zipinfo fail this test and are
            // passed over.
            if (fields.size() == 9 && fields[2] == "fat") {
                QCOMPARE(fields[5], QStringLiteral("defN")); // deflate at the normal level, 6
                QCOMPARE(fields[6], QStringLiteral("26-Mar-14"));
                QCOMPARE(fields[7], QStringLiteral("15:09"));
                names.append(fields.last());
            }
        }
        // Also catches the case where no line was recognised, since the checks in the loop would
        // then not have run.
        QVERIFY2(names == (QStringList{"[Content_Types].xml", "ppt/presentation.xml", "docProps/app.xml"}),
                 qPrintable(info.out));
    }
};

QTEST_GUILESS_MAIN(TestZip)
#include "tst_zip.moc"
