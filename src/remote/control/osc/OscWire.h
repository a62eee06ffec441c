#pragma once
// OSC packets in and out, read and written by liblo: a packet becomes the
// messages it carries (bundles opened up to a depth), a reply becomes bytes;
// and the SLIP framing that carries OSC over TCP. No sockets, no threads.
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace ombrel::remote::osc {

// One argument, with the OSC type tag it came with.
struct Arg {
    char type = 'N';     // i h f d s S T F N; anything else is kept as its tag, with no value
    qint64 i = 0;
    double f = 0;
    QString s;
    // 1/0 or T/F (numbers other than 0 count as true); false for anything else.
    bool truth(bool *ok) const;
};

struct Message {
    QString path;
    QList<Arg> args;
};

struct Unpacked {
    std::vector<Message> messages;
    // What was thrown away and why ("não é OSC", "pacotes dentro de pacotes
    // a mais de 8 níveis"); empty when everything was read.
    QString dropped;
};

inline constexpr int maxPacket = 64 * 1024;
inline constexpr int maxBundleDepth = 8;
inline constexpr int maxMessagesPerPacket = 64;

// Reads one packet. Anything liblo cannot read as OSC, past `maxPacket`,
// past `maxBundleDepth` bundles or past `maxMessagesPerPacket` is dropped;
// what could be read before it is kept.
Unpacked unpack(const QByteArray &packet);

// A message with one string argument.
QByteArray pack(const QByteArray &path, const QByteArray &text);

// SLIP as OSC 1.1 uses it: every packet between two END bytes.
QByteArray slipEncode(const QByteArray &packet);

// Collects packets from a stream of SLIP bytes (with or without the END
// before each packet), arriving in any pieces.
class SlipDecoder {
public:
    // The packets completed by `bytes`. A packet growing past `maxPacket`
    // is thrown away up to its end and counted in tooLarge().
    std::vector<QByteArray> feed(const QByteArray &bytes);
    int tooLarge() const { return m_tooLarge; }

private:
    QByteArray m_packet;
    bool m_escape = false;
    bool m_skipping = false;
    int m_tooLarge = 0;
};

// OSC 1.0's framing over TCP, which liblo and its tools still speak: every
// packet after its size, a 32-bit big-endian number.
QByteArray lengthEncode(const QByteArray &packet);

class LengthDecoder {
public:
    // The packets completed by `bytes`. A size past `maxPacket` leaves
    // nothing to find the next packet by: broken() is then true for good.
    std::vector<QByteArray> feed(const QByteArray &bytes);
    bool broken() const { return m_broken; }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace ombrel::remote::osc
