/*
 * Converts between bytes and OSC messages, and between packets and the two framings used on a
 * stream. Incoming stream bytes pass through a decoder, which yields whole packets; unpack then
 * walks each packet through Reader, opening bundles and handing every plain message to liblo. The
 * size, depth and count limits are applied along the way. Each decoder keeps its unfinished packet
 * between calls, so it must serve one stream only and get the bytes in order.
 */
#include "remote/control/osc/OscWire.h"

#include <lo/lo.h>

#include <cstring>
#include <memory>

namespace ombrel::remote::osc {

namespace {

template <typename T>
T copied(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

namespace {

constexpr char slipEnd = char(0xC0);
constexpr char slipEsc = char(0xDB);
constexpr char slipEscEnd = char(0xDC);
constexpr char slipEscEsc = char(0xDD);

quint32 bigEndian32(const char *p)
{
    // Read as unsigned, since a plain char of 0x80 or more could be negative and spoil the higher
    // bytes when widened. The bytes 00 00 01 2C give 300.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// One Reader serves one packet. The first failure sets `dropped` and returns false, which ends the
// walk at every level, while the messages already in `out` stay.
struct Reader {
    Unpacked out;

    bool message(const char *data, qsizetype size)
    {
        // `out` is shared by all nested bundles, so the limit holds for the whole packet and not
        // for each bundle.
        if (int(out.messages.size()) >= maxMessagesPerPacket) {
            out.dropped = QStringLiteral("mais de %1 mensagens num pacote").arg(maxMessagesPerPacket);
            return false;
        }
        // liblo reads the whole message (path, type tags, every argument) or
        // refuses it; it wants memory it may align on, so it gets a copy.
        QByteArray copy(data, size);
        int result = 0;
        // The owner frees the liblo message on every way out, including the refusal just below.
        // `argv` points into that message, so the values must be copied before it goes.
        std::unique_ptr<std::remove_pointer_t<lo_message>, decltype(&lo_message_free)> m(
            lo_message_deserialise(copy.data(), size_t(copy.size()), &result), &lo_message_free);
        if (!m || result != 0) {
            out.dropped = QStringLiteral("não é uma mensagem OSC (erro %1 do liblo)").arg(result);
            return false;
        }
        Message msg;
        msg.path = QString::fromUtf8(copy.constData(), qsizetype(strnlen(copy.constData(), size_t(size))));
        const char *types = lo_message_get_types(m.get());
        lo_arg **argv = lo_message_get_argv(m.get());
        const int argc = lo_message_get_argc(m.get());
        for (int i = 0; i < argc; ++i) {
            Arg a;
            a.type = types[i];
            // liblo's arguments point into the packet, aligned to 4 bytes
            // only: they are copied out rather than read through lo_arg.
            const auto *raw = reinterpret_cast<const char *>(argv[i]);
            switch (a.type) {
            case LO_INT32: a.i = copied<std::int32_t>(raw); break;
            case LO_INT64: a.i = copied<std::int64_t>(raw); break;
            case LO_FLOAT: a.f = copied<float>(raw); break;
            case LO_DOUBLE: a.f = copied<double>(raw); break;
            case LO_STRING:
            case LO_SYMBOL: a.s = QString::fromUtf8(raw); break;
            default: break;
            }
            msg.args << a;
        }
        out.messages.push_back(std::move(msg));
        return true;
    }

    // Walks a bundle's elements without recursion limits of its own: the
    // depth is counted and bounded here.
    bool element(const char *data, qsizetype size, int depth)
    {
        // Comes first because the reads below rely on it: an empty element would have no data[0]
        // to look at.
        if (size < 4 || size % 4 != 0) {
            out.dropped = QStringLiteral("tamanho que não é múltiplo de 4");
            return false;
        }
        // Eight bytes are compared, so the zero that ends "#bundle" has to be there too.
        if (size >= 8 && std::memcmp(data, "#bundle", 8) == 0) {
            // The outermost bundle has depth 0, so depths 0 to 7 are opened and a ninth nested
            // bundle is refused.
            if (depth >= maxBundleDepth) {
                out.dropped = QStringLiteral("pacotes dentro de pacotes a mais de %1 níveis").arg(maxBundleDepth);
                return false;
            }
            if (size < 16) {
                out.dropped = QStringLiteral("pacote OSC cortado");
                return false;
            }
            // The time tag is not honoured: a cue comes when it arrives.
            qsizetype at = 16;
            while (at < size) {
                if (size - at < 4) {
                    out.dropped = QStringLiteral("pacote OSC cortado");
                    return false;
                }
                const quint32 n = bigEndian32(data + at);
                at += 4;
                // Compared with what is left instead of added to `at`, so a huge size cannot
                // overflow. In a 36-byte bundle with one 16-byte element, `at` is 20 here, 16
                // bytes are left, and the element just fits.
                if (n > quint32(size - at)) {
                    out.dropped = QStringLiteral("pacote OSC cortado");
                    return false;
                }
                if (!element(data + at, qsizetype(n), depth + 1))
                    return false;
                at += qsizetype(n);
            }
            return true;
        }
        if (data[0] != '/') {
            out.dropped = QStringLiteral("não é OSC");
            return false;
        }
        return message(data, size);
    }
};

} // namespace

bool Arg::truth(bool *ok) const
{
    *ok = true;
    // For T and F the tag itself is the value; `i` and `f` stay 0 for them. `ok` must not be null,
    // as it is written in every case.
    switch (type) {
    case LO_TRUE: return true;
    case LO_FALSE: return false;
    case LO_INT32:
    case LO_INT64: return i != 0;
    case LO_FLOAT:
    case LO_DOUBLE: return f != 0;
    default: *ok = false; return false;
    }
}

Unpacked unpack(const QByteArray &packet)
{
    Reader r;
    // A packet of exactly 65536 bytes is still read; one byte more is dropped before any of it is
    // looked at.
    if (packet.size() > maxPacket) {
        r.out.dropped = QStringLiteral("pacote com mais de 64 KB");
        return r.out;
    }
    r.element(packet.constData(), packet.size(), 0);
    return r.out;
}

QByteArray pack(const QByteArray &path, const QByteArray &text)
{
    lo_message m = lo_message_new();
    lo_message_add_string(m, text.constData());
    size_t size = 0;
    // Given no buffer, liblo allocates one that the caller must free, so the bytes are copied into
    // `out` before std::free. If it fails, the result is an empty array.
    void *data = lo_message_serialise(m, path.constData(), nullptr, &size);
    QByteArray out = data ? QByteArray(static_cast<const char *>(data), qsizetype(size)) : QByteArray();
    std::free(data);
    lo_message_free(m);
    return out;
}

QByteArray slipEncode(const QByteArray &packet)
{
    QByteArray out;
    out.reserve(packet.size() + 8);
    // The leading END closes off any stray bytes a receiver has collected. The packet 01 C0 02
    // goes out as C0 01 DB DC 02 C0.
    out += slipEnd;
    for (char c : packet) {
        if (c == slipEnd) {
            out += slipEsc;
            out += slipEscEnd;
        } else if (c == slipEsc) {
            out += slipEsc;
            out += slipEscEsc;
        } else {
            out += c;
        }
    }
    out += slipEnd;
    return out;
}

std::vector<QByteArray> SlipDecoder::feed(const QByteArray &bytes)
{
    std::vector<QByteArray> done;
    for (char c : bytes) {
        if (c == slipEnd) {
            // Two END bytes in a row enclose nothing, so no empty packet is reported for them.
            if (!m_skipping && !m_packet.isEmpty())
                done.push_back(m_packet);
            m_packet.clear();
            m_escape = false;
            m_skipping = false;
            continue;
        }
        if (m_skipping)
            continue;
        if (m_escape) {
            // The restored byte goes straight to the append below, so a decoded C0 is not taken
            // for an END. An escaped byte that is neither of the two codes is kept as it came.
            c = c == slipEscEnd ? slipEnd : c == slipEscEsc ? slipEsc : c;
            m_escape = false;
        } else if (c == slipEsc) {
            m_escape = true;
            continue;
        }
        // Reached only when a byte would be number 65537. The rest is ignored until the next END,
        // which also clears the skipping, so the following packet is read normally.
        if (m_packet.size() >= maxPacket) {
            m_packet.clear();
            m_skipping = true;
            ++m_tooLarge;
            continue;
        }
        m_packet += c;
    }
    return done;
}

QByteArray lengthEncode(const QByteArray &packet)
{
    // The size counts the packet alone, without its own four bytes, as LengthDecoder expects.
    const auto n = quint32(packet.size());
    QByteArray out;
    out.reserve(packet.size() + 4);
    out += char(n >> 24);
    out += char(n >> 16);
    out += char(n >> 8);
    out += char(n);
    return out + packet;
}

std::vector<QByteArray> LengthDecoder::feed(const QByteArray &bytes)
{
    std::vector<QByteArray> done;
    if (m_broken)
        return done;
    m_buffer += bytes;
    qsizetype at = 0;
    while (m_buffer.size() - at >= 4) {
        const quint32 n = bigEndian32(m_buffer.constData() + at);
        // Tested before waiting for the data, so the buffer never grows towards an oversized
        // packet. Packets completed earlier in the same call are still returned.
        if (n > quint32(maxPacket)) {
            m_broken = true;
            m_buffer.clear();
            return done;
        }
        // The four size bytes are left in the buffer along with the partial data, and are read
        // again on the next call.
        if (m_buffer.size() - at - 4 < qsizetype(n))
            break;
        done.push_back(m_buffer.mid(at + 4, qsizetype(n)));
        at += 4 + qsizetype(n);
    }
    // Finished packets are removed in one go after the loop, since `at` and the offsets above
    // count from the buffer's old start.
    m_buffer.remove(0, at);
    return done;
}

} // namespace ombrel::remote::osc
