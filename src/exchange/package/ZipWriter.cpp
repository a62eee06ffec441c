#include "ZipWriter.h"

#include "DeflatePool.h"
#include "SharedPrefixes.h"
#include "ZipFormat.h"

#include <QHash>
#include <QList>

namespace ombrel::exchange {

using namespace zip;

namespace {

constexpr std::uint16_t VersionNeeded = 20;     // deflate
constexpr std::uint16_t VersionNeeded64 = 45;   // ZIP64 end records

struct Entry {
    QByteArray name;
    qsizetype size = 0;
    int packedIndex = 0; // into the pool's results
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
    QList<Entry> entries;
    QHash<QByteArray, int> contentIndex; // identical contents are compressed once
    SharedPrefixes heads;
    DeflatePool pool;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

ZipWriter::ZipWriter(const QDateTime &stamp) : d(std::make_unique<State>())
{
    setStamp(stamp);
}

void ZipWriter::setStamp(const QDateTime &stamp)
{
    const QDateTime local = stamp.toLocalTime();
    d->time = dosTime(local.time());
    d->date = dosDate(local.date());
}

ZipWriter::~ZipWriter() = default;

int ZipWriter::count() const { return int(d->entries.size()); }

int ZipWriter::packedIndexOf(const QByteArray &data)
{
    auto it = d->contentIndex.constFind(data);
    if (it == d->contentIndex.cend())
        it = d->contentIndex.insert(data, d->pool.add(data, d->heads.lengthFor(data)));
    return *it;
}

void ZipWriter::add(const QString &name, const QByteArray &data)
{
    d->entries.append({name.toUtf8(), data.size(), packedIndexOf(data)});
}

void ZipWriter::addFirst(const QString &name, const QByteArray &data)
{
    d->entries.prepend({name.toUtf8(), data.size(), packedIndexOf(data)});
}

QByteArray ZipWriter::finish()
{
    d->pool.finish();
    auto packedOf = [this](const Entry &e) -> const DeflatePool::Packed & { return d->pool.packed(e.packedIndex); };

    qsizetype total = 0;
    for (const Entry &e : d->entries)
        total += LocalHeaderSize + CentralHeaderSize + 2 * e.name.size() + packedOf(e).bytes.size();
    QByteArray out;
    out.reserve(total + Zip64EndSize + Zip64LocatorSize + EndSize);

    QList<std::uint64_t> offsets;
    offsets.reserve(d->entries.size());
    for (const Entry &e : d->entries) {
        const DeflatePool::Packed &p = packedOf(e);
        offsets.append(std::uint64_t(out.size()));
        put32(out, LocalHeaderSig);
        put16(out, VersionNeeded);
        put16(out, FlagUtf8);
        put16(out, MethodDeflate);
        put16(out, d->time);
        put16(out, d->date);
        put32(out, p.crc);
        put32(out, std::uint32_t(p.bytes.size()));
        put32(out, std::uint32_t(e.size));
        put16(out, std::uint16_t(e.name.size()));
        put16(out, 0);
        out.append(e.name);
        out.append(p.bytes);
    }

    const std::uint64_t centralStart = std::uint64_t(out.size());
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        const Entry &e = d->entries[i];
        const DeflatePool::Packed &p = packedOf(e);
        put32(out, CentralHeaderSig);
        put16(out, VersionNeeded); // made by: MS-DOS attributes, spec 2.0
        put16(out, VersionNeeded);
        put16(out, FlagUtf8);
        put16(out, MethodDeflate);
        put16(out, d->time);
        put16(out, d->date);
        put32(out, p.crc);
        put32(out, std::uint32_t(p.bytes.size()));
        put32(out, std::uint32_t(e.size));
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
    return out;
}

} // namespace ombrel::exchange
