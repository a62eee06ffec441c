// OSC packets as they come off the wire: liblo's own packets are read back
// whole, broken ones are dropped with a reason and never read past their end,
// bundles are opened to a bounded depth; SLIP frames survive any cut of the
// stream; and the addresses map onto the show's commands.
#include "remote/control/osc/OscRoutes.h"
#include "remote/control/osc/OscWire.h"

#include <QTest>
#include <lo/lo.h>

using namespace ombrel::remote;
using namespace ombrel::remote::osc;

namespace {

// Takes over the message and frees it, so the caller must not use it again.
QByteArray serialise(lo_message m, const char *path)
{
    size_t size = 0;
    // With no buffer given, liblo allocates one of the right size. It is released with free() once
    // the bytes have been copied into the QByteArray.
    void *data = lo_message_serialise(m, path, nullptr, &size);
    QByteArray out(static_cast<const char *>(data), qsizetype(size));
    std::free(data);
    lo_message_free(m);
    return out;
}

// Builds a packet with liblo from type tags and matching values; with no types it has no
// arguments. T and F take no value: "ifsTFh" is six tags but four values. The compiler doesn't
// check the values, so an "h" needs a real 64-bit integer.
QByteArray message(const char *path, const char *types = "", ...)
{
    lo_message m = lo_message_new();
    va_list ap;
    va_start(ap, types);
    lo_message_add_varargs(m, types, ap);
    va_end(ap);
    return serialise(m, path);
}

// OSC writes its sizes and integers high byte first: 4000 is 0x0FA0, so the bytes are 00 00 0F A0.
QByteArray bigEndian(quint32 n)
{
    const char b[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(b, 4);
}

// `depth` bundles, one inside the other, around `inner`.
QByteArray nested(const QByteArray &inner, int depth)
{
    // Each layer puts 20 bytes in front: the bundle's name (8), a time tag of zeros (8) and the
    // size of what it holds (4). A GO of 16 bytes becomes 36, then 56. Depth 0 returns the packet
    // as it was.
    QByteArray b = inner;
    for (int i = 0; i < depth; ++i)
        b = QByteArray("#bundle\0", 8) + QByteArray(8, '\0') + bigEndian(quint32(b.size())) + b;
    return b;
}

// "/a i:1 s:x | /b" for what was read, "— reason" after it when something was dropped.
QString readable(const Unpacked &u)
{
    // Turns the result into one line so that a row can give messages, arguments and reason
    // together. T and F come out as "T:" and "F:" with nothing after the colon. When no message
    // was read, the line begins with the space before the dash.
    QStringList out;
    for (const Message &m : u.messages) {
        QString s = m.path;
        for (const Arg &a : m.args) {
            s += QLatin1Char(' ') + QLatin1Char(a.type) + QLatin1Char(':');
            if (a.type == 'i' || a.type == 'h')
                s += QString::number(a.i);
            else if (a.type == 'f' || a.type == 'd')
                s += QString::number(a.f);
            else
                s += a.s;
        }
        out << s;
    }
    QString text = out.join(QStringLiteral(" | "));
    // Only the first three words of the reason are kept, so the rows pin down which reason it was
    // and not its full wording.
    if (!u.dropped.isEmpty())
        text += QStringLiteral(" — ") + u.dropped.section(QLatin1Char(' '), 0, 2);
    return text;
}

} // namespace

// Everything here happens in memory, without sockets. liblo writes the well-formed packets, so the
// reader is held to another implementation's idea of OSC, while the broken ones are put together
// byte by byte. The same packets then go through both framings and on to the routes.
class OscWireTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("read");
        const QByteArray go = message("/ombrel/go");
        const QByteArray blackout = message("/ombrel/blackout", "i", 1);
        QTest::newRow("a bare message") << go << "/ombrel/go";
        // 1 << 40 doesn't fit in 32 bits, so a reader that cut "h" to an int would show it. The
        // accent checks that strings are read as UTF-8.
        QTest::newRow("arguments of every kind we read")
            << message("/x", "ifsTFh", 7, 2.5f, "olá", int64_t(1) << 40) << QString::fromUtf8("/x i:7 f:2.5 s:olá T: F: h:1099511627776");
        // After the 16 bytes of name and time tag, each element comes with its own size in front.
        QTest::newRow("a bundle of two")
            << QByteArray("#bundle\0", 8) + QByteArray(8, '\0') + bigEndian(quint32(go.size())) + go
                   + bigEndian(quint32(blackout.size())) + blackout
            << "/ombrel/go | /ombrel/blackout i:1";
        // Exactly the limit, which still has to be opened.
        QTest::newRow("bundles within the depth") << nested(go, maxBundleDepth) << "/ombrel/go";
        // About 20 KB in all, so it is refused for its depth. The GO at its core is not read.
        QTest::newRow("bundles 1000 deep") << nested(go, 1000) << QString::fromUtf8(" — pacotes dentro de");
        // Twelve bytes are left: the whole address but no type tags. The size is still a multiple
        // of 4, so that check alone would not catch it.
        QTest::newRow("a message cut short") << go.left(go.size() - 4) << QString::fromUtf8(" — não é uma");
        QTest::newRow("a size that is not a multiple of 4") << go.left(go.size() - 1) << QString::fromUtf8(" — tamanho que não");
        QTest::newRow("type tags without their comma")
            << QByteArray("/ombrel/go\0\0", 12) + QByteArray("i\0\0\0", 4) + bigEndian(1) << QString::fromUtf8(" — não é uma");
        QTest::newRow("an unknown type tag")
            << QByteArray("/ombrel/go\0\0", 12) + QByteArray(",q\0\0", 4) + bigEndian(1) << QString::fromUtf8(" — não é uma");
        QTest::newRow("an argument missing its bytes")
            << QByteArray("/ombrel/go\0\0", 12) + QByteArray(",ii\0", 4) + bigEndian(1) << QString::fromUtf8(" — não é uma");
        // The four letters fill the space to the packet's end with no zero after them, so a reader
        // looking for the end would run past it.
        QTest::newRow("a string without its end")
            << QByteArray("/ombrel/go\0\0", 12) + QByteArray(",s\0\0", 4) + QByteArray("abcd") << QString::fromUtf8(" — não é uma");
        // The element claims 4000 bytes where 16 are left. 4000 is a multiple of 4, so the length
        // alone is what is wrong.
        QTest::newRow("a bundle element longer than the packet")
            << QByteArray("#bundle\0", 8) + QByteArray(8, '\0') + bigEndian(4000) + go << QString::fromUtf8(" — pacote OSC cortado");
        // The reason and the messages come back together: a broken second element does not cost
        // the GO before it.
        QTest::newRow("what was read before a broken element is kept")
            << QByteArray("#bundle\0", 8) + QByteArray(8, '\0') + bigEndian(quint32(go.size())) + go + bigEndian(8)
                   + QByteArray("garbage!")
            << QString::fromUtf8("/ombrel/go — não é OSC");
        // Padded to 20 bytes so that it passes the check on multiples of 4 and is refused for its
        // content.
        QTest::newRow("not OSC at all") << QByteArray("GET / HTTP/1.1\r\n\r\n\0\0", 20) << QString::fromUtf8(" — não é OSC");
        // Also a multiple of 4, and it begins like an address, so it has to be the size that stops
        // it.
        QTest::newRow("1 MB") << QByteArray(1 << 20, '/') << QString::fromUtf8(" — pacote com mais");
        // Zero is divisible by 4, yet an empty packet is expected to give the same reason as a bad
        // size.
        QTest::newRow("empty") << QByteArray() << QString::fromUtf8(" — tamanho que não");
    }

    void packets()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QString, read);
        QCOMPARE(readable(unpack(packet)), read);
    }

    void tooManyMessagesInOnePacket()
    {
        const QByteArray go = message("/ombrel/go");
        QByteArray b = QByteArray("#bundle\0", 8) + QByteArray(8, '\0');
        // Ten more than the limit. The messages up to the limit are kept and the rest are dropped
        // with a reason, so the packet is not refused as a whole.
        for (int i = 0; i < maxMessagesPerPacket + 10; ++i)
            b += bigEndian(quint32(go.size())) + go;
        const Unpacked u = unpack(b);
        QCOMPARE(int(u.messages.size()), maxMessagesPerPacket);
        QVERIFY(!u.dropped.isEmpty());
    }

    void slipInPieces_data()
    {
        QTest::addColumn<int>("piece");
        // Cuts the stream at every place, also between an ESC and the byte that completes it.
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("in threes") << 3;
        // Longer than the first encoded packet, so one call to feed() gets the end of a frame and
        // the start of the next.
        QTest::newRow("in large pieces") << 20;
    }

    // Packets holding the END and ESC bytes themselves, cut anywhere.
    void slipInPieces()
    {
        QFETCH(int, piece);
        // The last packet is not OSC, as framing doesn't look inside. Its DB DC looks like an END
        // that is already escaped, and it has to come back as those two bytes and not as C0.
        const QList<QByteArray> packets{message("/a", "s", "\xC0\xDB\xC0"), message("/ombrel/go"),
                                        QByteArray("\xDB\xDC\xDD\xC0", 4)};
        QByteArray stream;
        for (const QByteArray &p : packets)
            stream += slipEncode(p);
        // One decoder for the whole stream, since it has to remember the unfinished frame from one
        // piece to the next.
        SlipDecoder d;
        QList<QByteArray> got;
        for (qsizetype i = 0; i < stream.size(); i += piece)
            for (QByteArray &p : d.feed(stream.mid(i, piece)))
                got << p;
        QCOMPARE(got, packets);
    }

    void lengthFramingInPieces()
    {
        QFETCH(int, piece);
        // C0 is an ordinary byte in this framing and has to pass unchanged.
        const QList<QByteArray> packets{message("/a", "s", "\xC0"), message("/ombrel/go"), message("/ombrel/cue/85")};
        QByteArray stream;
        for (const QByteArray &p : packets)
            stream += lengthEncode(p);
        LengthDecoder d;
        QList<QByteArray> got;
        for (qsizetype i = 0; i < stream.size(); i += piece)
            for (QByteArray &p : d.feed(stream.mid(i, piece)))
                got << p;
        QCOMPARE(got, packets);
        // A size cut in the middle means waiting for more, not a broken stream.
        QVERIFY(!d.broken());
    }
    // The same cuts as for SLIP, in the same "piece" column.
    void lengthFramingInPieces_data() { slipInPieces_data(); }

    void lengthPastTheLimitBreaksTheStream()
    {
        LengthDecoder d;
        // The size reads 0x00100000, which is 1048576 bytes. The GO behind it must not be read as
        // a frame of its own.
        QVERIFY(d.feed(QByteArray("\x00\x10\x00\x00", 4) + message("/ombrel/go")).empty());
        QVERIFY(d.broken());
        // Sizes leave no mark in the stream to start again from, so once one is refused the
        // decoder stays broken and even a good frame gives nothing.
        QVERIFY(d.feed(lengthEncode(message("/ombrel/go"))).empty());
    }

    void slipFrameTooLargeIsSkippedToItsEnd()
    {
        SlipDecoder d;
        const QByteArray go = message("/ombrel/go");
        // Unlike sizes, SLIP has an END to look for, so the frame after the large one can still be
        // read.
        QByteArray stream = slipEncode(QByteArray(maxPacket + 100, 'x')) + slipEncode(go);
        std::vector<QByteArray> got;
        for (qsizetype i = 0; i < stream.size(); i += 4096)
            for (QByteArray &p : d.feed(stream.mid(i, 4096)))
                got.push_back(p);
        QCOMPARE(int(got.size()), 1);
        QCOMPARE(got.front(), go);
        // Counted once for the frame, although it arrives in many pieces of 4096 bytes.
        QCOMPARE(d.tooLarge(), 1);
    }

    void routes_data()
    {
        // The second column is the request in the words that routes() spells out. "unknown" is an
        // address we don't have, "invalid" a known address with arguments it can't take.
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("request");
        QTest::newRow("go") << message("/ombrel/go") << "go";
        // Control surfaces often send a 1 with a button press, and it must not turn GO into an
        // invalid request.
        QTest::newRow("go with a button's 1") << message("/ombrel/go", "i", 1) << "go";
        QTest::newRow("the other dialect's go") << message("/go") << "go";
        QTest::newRow("back") << message("/ombrel/back") << "back";
        // No argument means toggle. An argument sets the state outright, so sending it twice does
        // no harm.
        QTest::newRow("blackout toggles") << message("/ombrel/blackout") << "black toggle";
        QTest::newRow("blackout 1") << message("/ombrel/blackout", "i", 1) << "black on";
        QTest::newRow("blackout 0") << message("/ombrel/blackout", "i", 0) << "black off";
        QTest::newRow("blackout T") << message("/ombrel/blackout", "T") << "black on";
        QTest::newRow("blackout F") << message("/ombrel/blackout", "F") << "black off";
        // A fader or button may send floats, so 0.0 has to count as off just like the integer 0.
        QTest::newRow("blackout 0.0") << message("/ombrel/blackout", "f", 0.0f) << "black off";
        QTest::newRow("blackout with a text") << message("/ombrel/blackout", "s", "on") << "invalid";
        QTest::newRow("blackout with two") << message("/ombrel/blackout", "ii", 1, 1) << "invalid";
        QTest::newRow("cue") << message("/ombrel/cue/85") << "cue 85";
        QTest::newRow("arm") << message("/ombrel/cue/85/arm") << "arm 85";
        QTest::newRow("the other dialect's cue") << message("/cue/85/start") << "cue 85";
        // An empty number makes the address unknown, not a cue with nothing in it.
        QTest::newRow("cue with nothing after it") << message("/ombrel/cue/") << "unknown";
        QTest::newRow("cue with something else after it") << message("/ombrel/cue/85/fire") << "unknown";
        QTest::newRow("mode ppt") << message("/ombrel/mode/ppt") << "mode ppt";
        QTest::newRow("mode focon") << message("/ombrel/mode/focon") << "mode focon";
        QTest::newRow("mode of another name") << message("/ombrel/mode/karaoke") << "invalid";
        QTest::newRow("status") << message("/ombrel/status") << "status";
        QTest::newRow("connect") << message("/ombrel/connect", "s", "segredo") << "connect segredo";
        QTest::newRow("connect without a passcode") << message("/ombrel/connect") << "invalid";
        // A passcode has to arrive as a string: the integer 1234 is not turned into text.
        QTest::newRow("connect with a number") << message("/ombrel/connect", "i", 1234) << "invalid";
        QTest::newRow("subscribe") << message("/ombrel/subscribe") << "subscribe on";
        QTest::newRow("subscribe 0") << message("/ombrel/subscribe", "i", 0) << "subscribe off";
        QTest::newRow("reply port") << message("/ombrel/replyport", "i", 9000) << "replyport 9000";
        // Ports end at 65535. Cut to 16 bits, 70000 would become 4464 and replies would go to the
        // wrong port.
        QTest::newRow("reply port out of range") << message("/ombrel/replyport", "i", 70000) << "invalid";
        QTest::newRow("unknown") << message("/ombrel/fire") << "unknown";
        QTest::newRow("go of another program") << message("/other/go") << "unknown";
        QTest::newRow("the other dialect has no back") << message("/back") << "unknown";
    }

    void routes()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QString, request);
        const Unpacked u = unpack(packet);
        // Checked before front() below, which needs at least one message.
        QCOMPARE(int(u.messages.size()), 1);
        const Request r = route(u.messages.front());
        // Stays empty if no case sets it, which matches no row and fails the comparison.
        QString got;
        switch (r.kind) {
        case Request::Kind::Unknown: got = QStringLiteral("unknown"); break;
        case Request::Kind::Invalid: got = QStringLiteral("invalid"); break;
        case Request::Kind::Connect: got = QStringLiteral("connect ") + r.passcode; break;
        case Request::Kind::Subscribe: got = r.on ? QStringLiteral("subscribe on") : QStringLiteral("subscribe off"); break;
        case Request::Kind::ReplyPort: got = QStringLiteral("replyport %1").arg(r.port); break;
        case Request::Kind::Command:
            switch (r.command.kind) {
            case Command::Kind::Go: got = QStringLiteral("go"); break;
            case Command::Kind::Back: got = QStringLiteral("back"); break;
            case Command::Kind::Status: got = QStringLiteral("status"); break;
            case Command::Kind::Blackout:
                // An empty optional means toggle, so it is tested before the value is read.
                got = !r.command.on ? QStringLiteral("black toggle") : *r.command.on ? QStringLiteral("black on") : QStringLiteral("black off");
                break;
            case Command::Kind::Cue: got = QStringLiteral("cue ") + r.command.number; break;
            case Command::Kind::Arm: got = QStringLiteral("arm ") + r.command.number; break;
            case Command::Kind::Mode:
                got = r.command.mode == ombrel::presentation::ConsoleMode::Ppt ? QStringLiteral("mode ppt") : QStringLiteral("mode focon");
                break;
            }
        }
        QCOMPARE(got, request);
    }
};

QTEST_GUILESS_MAIN(OscWireTest)
#include "tst_osc_wire.moc"
