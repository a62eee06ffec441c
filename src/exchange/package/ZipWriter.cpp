#include "ZipWriter.h"

#include "ZipFormat.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include <zlib.h>

namespace ombrel::exchange {

using namespace zip;

namespace {

constexpr std::uint16_t VersionNeeded = 20;     // deflate
constexpr std::uint16_t VersionNeeded64 = 45;   // ZIP64 end records
constexpr int DeflateLevel = 6;
constexpr unsigned MaxThreads = 4;

struct Entry {
    QByteArray name;
    QByteArray data;
    int packedIndex = 0; // into the compressed contents
};

struct Packed {
    QByteArray bytes;
    std::uint32_t crc = 0;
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

// Raw deflate (negative window bits): ZIP entries carry no zlib header.
void compressAll(const QList<const QByteArray *> &contents, std::vector<Packed> &packed)
{
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        z_stream zs{};
        deflateInit2(&zs, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        for (qsizetype i = next++; i < contents.size(); i = next++) {
            const QByteArray &data = *contents[i];
            Packed &out = packed[size_t(i)];
            out.crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
            deflateReset(&zs);
            const uLong bound = deflateBound(&zs, uLong(data.size()));
            out.bytes.resize(qsizetype(bound));
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
            zs.avail_in = uInt(data.size());
            zs.next_out = reinterpret_cast<Bytef *>(out.bytes.data());
            zs.avail_out = uInt(bound);
            deflate(&zs, Z_FINISH); // one call suffices: the buffer holds the bound
            out.bytes.resize(qsizetype(zs.total_out));
        }
        deflateEnd(&zs);
    };
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, MaxThreads);
    const qsizetype helpers = std::min<qsizetype>(threads, contents.size() / 64) - 1;
    std::vector<std::thread> pool;
    for (qsizetype i = 0; i < helpers; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
}

} // namespace

struct ZipWriter::State {
    QList<Entry> entries;
    QHash<QByteArray, int> contentIndex;
    QList<const QByteArray *> contents;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

ZipWriter::ZipWriter(const QDateTime &stamp) : d(std::make_unique<State>())
{
    const QDateTime local = stamp.toLocalTime();
    d->time = dosTime(local.time());
    d->date = dosDate(local.date());
}

ZipWriter::~ZipWriter() = default;

int ZipWriter::count() const { return int(d->entries.size()); }

void ZipWriter::add(const QString &name, const QByteArray &data)
{
    d->entries.append({name.toUtf8(), data, 0});
}

QByteArray ZipWriter::finish()
{
    // Contents are indexed after all entries are in, so the pointers stay valid.
    for (Entry &e : d->entries) {
        auto it = d->contentIndex.constFind(e.data);
        if (it == d->contentIndex.cend()) {
            it = d->contentIndex.insert(e.data, int(d->contents.size()));
            d->contents.append(&e.data);
        }
        e.packedIndex = *it;
    }
    std::vector<Packed> packed(size_t(d->contents.size()));
    compressAll(d->contents, packed);

    qsizetype total = 0;
    for (const Entry &e : d->entries)
        total += LocalHeaderSize + CentralHeaderSize + 2 * e.name.size() + packed[size_t(e.packedIndex)].bytes.size();
    QByteArray out;
    out.reserve(total + Zip64EndSize + Zip64LocatorSize + EndSize);

    QList<std::uint64_t> offsets;
    offsets.reserve(d->entries.size());
    for (const Entry &e : d->entries) {
        const Packed &p = packed[size_t(e.packedIndex)];
        offsets.append(std::uint64_t(out.size()));
        put32(out, LocalHeaderSig);
        put16(out, VersionNeeded);
        put16(out, FlagUtf8);
        put16(out, MethodDeflate);
        put16(out, d->time);
        put16(out, d->date);
        put32(out, p.crc);
        put32(out, std::uint32_t(p.bytes.size()));
        put32(out, std::uint32_t(e.data.size()));
        put16(out, std::uint16_t(e.name.size()));
        put16(out, 0);
        out.append(e.name);
        out.append(p.bytes);
    }

    const std::uint64_t centralStart = std::uint64_t(out.size());
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        const Entry &e = d->entries[i];
        const Packed &p = packed[size_t(e.packedIndex)];
        put32(out, CentralHeaderSig);
        put16(out, VersionNeeded); // made by: MS-DOS attributes, spec 2.0
        put16(out, VersionNeeded);
        put16(out, FlagUtf8);
        put16(out, MethodDeflate);
        put16(out, d->time);
        put16(out, d->date);
        put32(out, p.crc);
        put32(out, std::uint32_t(p.bytes.size()));
        put32(out, std::uint32_t(e.data.size()));
        put16(out, std::uint16_t(e.name.size()));
        put16(out, 0); // extra
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, std::uint32_t(qMin<std::uint64_t>(offsets[i], 0xffffffffu)));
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

    d->entries.clear();
    d->contentIndex.clear();
    d->contents.clear();
    return out;
}

} // namespace ombrel::exchange
