#include "ZipWriter.h"

#include "ZipFormat.h"

#include <QList>
#include <zlib.h>

namespace ombrel::exchange {

using namespace zip;

namespace {

constexpr std::uint16_t VersionNeeded = 20;     // deflate
constexpr std::uint16_t VersionNeeded64 = 45;   // ZIP64 end records
constexpr int DeflateLevel = 6;

struct CentralEntry {
    QByteArray name;
    std::uint32_t crc = 0;
    std::uint32_t packed = 0;
    std::uint32_t size = 0;
    std::uint64_t offset = 0;
};

std::uint16_t dosTime(const QTime &t)
{
    return std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

std::uint16_t dosDate(const QDate &d)
{
    const int year = qBound(1980, d.year(), 2107);
    return std::uint16_t(((year - 1980) << 9) | (d.month() << 5) | d.day());
}

} // namespace

struct ZipWriter::State {
    QByteArray out;
    QList<CentralEntry> entries;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    z_stream zs{};
    QByteArray packBuffer;
};

ZipWriter::ZipWriter(const QDateTime &stamp) : d(std::make_unique<State>())
{
    const QDateTime local = stamp.toLocalTime();
    d->time = dosTime(local.time());
    d->date = dosDate(local.date());
    // Raw deflate (negative window bits): ZIP entries carry no zlib header.
    deflateInit2(&d->zs, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
}

ZipWriter::~ZipWriter() { deflateEnd(&d->zs); }

int ZipWriter::count() const { return int(d->entries.size()); }

void ZipWriter::add(const QString &name, const QByteArray &data)
{
    CentralEntry e;
    e.name = name.toUtf8();
    e.size = std::uint32_t(data.size());
    e.crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    e.offset = std::uint64_t(d->out.size());

    deflateReset(&d->zs);
    const uLong bound = deflateBound(&d->zs, uLong(data.size()));
    if (d->packBuffer.size() < qsizetype(bound))
        d->packBuffer.resize(qsizetype(bound));
    d->zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    d->zs.avail_in = uInt(data.size());
    d->zs.next_out = reinterpret_cast<Bytef *>(d->packBuffer.data());
    d->zs.avail_out = uInt(bound);
    deflate(&d->zs, Z_FINISH); // one call suffices: the buffer holds the bound
    e.packed = std::uint32_t(d->zs.total_out);

    QByteArray &out = d->out;
    put32(out, LocalHeaderSig);
    put16(out, VersionNeeded);
    put16(out, FlagUtf8);
    put16(out, MethodDeflate);
    put16(out, d->time);
    put16(out, d->date);
    put32(out, e.crc);
    put32(out, e.packed);
    put32(out, e.size);
    put16(out, std::uint16_t(e.name.size()));
    put16(out, 0);
    out.append(e.name);
    out.append(d->packBuffer.constData(), e.packed);
    d->entries.append(std::move(e));
}

QByteArray ZipWriter::finish()
{
    QByteArray &out = d->out;
    const std::uint64_t centralStart = std::uint64_t(out.size());
    for (const CentralEntry &e : d->entries) {
        put32(out, CentralHeaderSig);
        put16(out, VersionNeeded); // made by: MS-DOS attributes, spec 2.0
        put16(out, VersionNeeded);
        put16(out, FlagUtf8);
        put16(out, MethodDeflate);
        put16(out, d->time);
        put16(out, d->date);
        put32(out, e.crc);
        put32(out, e.packed);
        put32(out, e.size);
        put16(out, std::uint16_t(e.name.size()));
        put16(out, 0); // extra
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, std::uint32_t(qMin<std::uint64_t>(e.offset, 0xffffffffu)));
        out.append(e.name);
    }
    const std::uint64_t centralSize = std::uint64_t(out.size()) - centralStart;
    const std::uint64_t count = std::uint64_t(d->entries.size());

    // Only the entry count can realistically overflow the classic record.
    const bool zip64 = count >= 0xffff || centralStart >= 0xffffffffu;
    if (zip64) {
        const std::uint64_t zip64End = std::uint64_t(out.size());
        put32(out, Zip64EndSig);
        put64(out, Zip64EndSize - 12);
        put16(out, VersionNeeded64);
        put16(out, VersionNeeded64);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, centralSize);
        put64(out, centralStart);
        put32(out, Zip64LocatorSig);
        put32(out, 0);
        put64(out, zip64End);
        put32(out, 1);
    }
    put32(out, EndSig);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint16_t(zip64 ? 0xffff : count));
    put16(out, std::uint16_t(zip64 ? 0xffff : count));
    put32(out, std::uint32_t(centralSize));
    put32(out, std::uint32_t(zip64 ? 0xffffffffu : centralStart));
    put16(out, 0);

    QByteArray result = std::move(out);
    d->entries.clear();
    return result;
}

} // namespace ombrel::exchange
