#include "ZipReader.h"

#include "ZipFormat.h"

#include <QSet>
#include <QThread>
#include <algorithm>
#include <string_view>
#include <thread>
#include <vector>
#include <zlib.h>

namespace ombrel::exchange {

using namespace zip;

namespace {

// Below this, starting threads costs more than it saves.
constexpr quint64 parallelFrom = 4 << 20;

// Where the central directory lies and how many headers it claims to hold. The fields are 64 bits
// wide so that ZIP64 values fit.
struct Directory {
    quint64 count = 0;
    quint64 size = 0;
    quint64 offset = 0;
};

// One header of the central directory. `offset` is that of the local header, not of the data,
// which starts after a name and an extra field of varying length.
struct Entry {
    QString name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 packed = 0;
    quint64 size = 0;
    quint64 offset = 0;
};

// Compares the length with what is left after `at`, since at + length could wrap round. In 100
// bytes, 10 at position 90 fit and 11 do not; position 101 fails before the subtraction could go
// below zero.
bool fits(const QByteArray &data, quint64 at, quint64 length)
{
    const quint64 total = quint64(data.size());
    return at <= total && length <= total - at;
}

// The end record is searched backwards (a comment of up to 64 KiB may follow).
qsizetype findEnd(const QByteArray &data)
{
    // The record can start no later than 22 bytes before the end: in 1000 bytes the search runs
    // from 978 down to 0. With fewer than 22 bytes `last` is negative and the loop does not run.
    const qsizetype last = data.size() - EndSize;
    const qsizetype first = qMax<qsizetype>(0, last - 0xffff);
    for (qsizetype at = last; at >= first; --at) {
        // The signature can also turn up by chance, so the comment length at offset 20 must fit in
        // the bytes that follow. It may be shorter than the rest, so extra bytes after the comment
        // are tolerated.
        if (get32(data, at) == EndSig && quint64(at) + EndSize + get16(data, at + 20) <= quint64(data.size()))
            return at;
    }
    return -1;
}

// Takes the 16 and 32-bit values of the end record first, then replaces all three if a ZIP64
// locator stands directly in front of it.
Result<Directory> readDirectory(const QByteArray &data)
{
    const qsizetype end = findEnd(data);
    if (end < 0)
        return fail(QStringLiteral("não é um arquivo ZIP"));
    Directory dir;
    dir.count = get16(data, end + 10);
    dir.size = get32(data, end + 12);
    dir.offset = get32(data, end + 16);

    const qsizetype locator = end - Zip64LocatorSize;
    if (locator >= 0 && get32(data, locator) == Zip64LocatorSig) {
        const quint64 at = get64(data, locator + 8);
        // `at` comes from the archive and get32 checks nothing, so fits has to pass before the
        // signature is read.
        if (!fits(data, at, Zip64EndSize) || get32(data, qsizetype(at)) != Zip64EndSig)
            return fail(QStringLiteral("registo ZIP64 inválido"));
        dir.count = get64(data, qsizetype(at) + 32);
        dir.size = get64(data, qsizetype(at) + 40);
        dir.offset = get64(data, qsizetype(at) + 48);
    }
    if (!fits(data, dir.offset, dir.size))
        return fail(QStringLiteral("arquivo ZIP truncado"));
    // Each header takes at least 46 bytes, so a directory of 460 bytes holds 10 entries at most. A
    // larger count fails here, before readEntries reserves memory for it.
    if (dir.count > dir.size / CentralHeaderSize)
        return fail(QStringLiteral("diretório do ZIP inválido"));
    return dir;
}

// Values stored as 0xffffffff in the central header are in the ZIP64 extra field.
bool applyZip64Extra(const QByteArray &data, qsizetype extra, qsizetype extraEnd, Entry &e,
                     bool wantSize, bool wantPacked, bool wantOffset)
{
    // Walks records made of an id, a length and a body. Fewer than 4 bytes left at the end are
    // ignored.
    while (extra + 4 <= extraEnd) {
        const quint16 id = get16(data, extra);
        const quint16 length = get16(data, extra + 2);
        const qsizetype body = extra + 4;
        if (body + length > extraEnd)
            return false;
        if (id == Zip64ExtraId) {
            qsizetype at = body;
            const qsizetype stop = body + length;
            // The record holds just the fields that did not fit, in the order size, packed size,
            // offset, so the position advances for wanted fields only. If the offset alone is
            // wanted, it is the first 8 bytes of the body.
            auto take = [&](quint64 &field) {
                if (at + 8 > stop)
                    return false;
                field = get64(data, at);
                at += 8;
                return true;
            };
            if ((wantSize && !take(e.size)) || (wantPacked && !take(e.packed))
                || (wantOffset && !take(e.offset)))
                return false;
            return true;
        }
        extra = body + length;
    }
    // Without a ZIP64 record the entry is valid only if no field needed one.
    return !(wantSize || wantPacked || wantOffset);
}

// With `names`, the entries' names are views into it (ZipLimits::inBlocks).
Result<QList<Entry>> readEntries(const QByteArray &data, const Directory &dir, const ZipLimits &limits,
                                 QString *names)
{
    if (names) // never grown past: the views stay where they are
        names->reserve(qsizetype(dir.size));
    if (dir.count > quint64(limits.maxEntries))
        return fail(QStringLiteral("o ZIP tem entradas a mais"));
    QList<Entry> entries;
    entries.reserve(qsizetype(dir.count));
    qsizetype at = qsizetype(dir.offset);
    const qsizetype stop = qsizetype(dir.offset + dir.size);
    for (quint64 i = 0; i < dir.count; ++i) {
        if (at + CentralHeaderSize > stop || get32(data, at) != CentralHeaderSig)
            return fail(QStringLiteral("diretório do ZIP inválido"));
        Entry e;
        e.flags = get16(data, at + 8);
        e.method = get16(data, at + 10);
        e.crc = get32(data, at + 16);
        e.packed = get32(data, at + 20);
        e.size = get32(data, at + 24);
        const qsizetype nameLength = get16(data, at + 28);
        const qsizetype extraLength = get16(data, at + 30);
        const qsizetype commentLength = get16(data, at + 32);
        e.offset = get32(data, at + 42);
        const qsizetype name = at + CentralHeaderSize;
        const qsizetype extra = name + nameLength;
        const qsizetype next = extra + extraLength + commentLength;
        if (next > stop)
            return fail(QStringLiteral("diretório do ZIP inválido"));
        if (!applyZip64Extra(data, extra, extra + extraLength, e, e.size == 0xffffffffu,
                             e.packed == 0xffffffffu, e.offset == 0xffffffffu))
            return fail(QStringLiteral("registo ZIP64 inválido"));
        if (names) {
            const qsizetype at = names->size();
            const char *bytes = data.constData() + name;
            if (std::all_of(bytes, bytes + nameLength, [](char c) { return uchar(c) < 0x80; }))
                names->append(QLatin1StringView(bytes, nameLength));
            else
                names->append(QString::fromUtf8(bytes, nameLength)); // never longer in UTF-16 than in UTF-8
            e.name = QString::fromRawData(names->constData() + at, names->size() - at);
        } else {
            e.name = QString::fromUtf8(data.constData() + name, nameLength);
        }
        entries.append(std::move(e));
        at = next;
    }
    return entries;
}

// Inflates into a buffer of the declared size (capped by ZipLimits before
// any is made, and never filled beyond), so a lying header cannot make us
// inflate more. The buffer is made once: growing it would copy the part.
// `zs` is a raw inflate stream, reset here: one stream serves all the parts a
// thread inflates, instead of a state and a window made and let go per part.
Result<QByteArray> inflateEntry(z_stream &zs, const char *packed, quint64 packedSize, quint64 size)
{
    QByteArray out;
    if (inflateReset(&zs) != Z_OK)
        return fail(QStringLiteral("não foi possível descomprimir"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed));
    zs.avail_in = uInt(packedSize);
    out.resize(qsizetype(size));
    int status = Z_OK;
    for (;;) {
        const quint64 produced = zs.total_out;
        if (produced == quint64(out.size())) {
            if (produced == size) {
                // The declared size is reached: the stream must end here.
                char probe;
                zs.next_out = reinterpret_cast<Bytef *>(&probe);
                zs.avail_out = 1;
                status = inflate(&zs, Z_FINISH);
                if (status != Z_STREAM_END || zs.total_out != produced)
                    status = Z_DATA_ERROR;
                break;
            }
            out.resize(qsizetype(qMin<quint64>(size, quint64(out.size()) * 2)));
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data()) + produced;
        zs.avail_out = uInt(quint64(out.size()) - produced);
        status = inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK)
            break; // the end, bad data, or input exhausted before the end
    }
    const quint64 total = zs.total_out;
    if (status != Z_STREAM_END || total != size)
        return fail(QStringLiteral("dados comprimidos inválidos"));
    return out;
}

// The same into `size` bytes at `out`, made ready by the caller.
bool inflateInto(z_stream &zs, const char *packed, quint64 packedSize, char *out, quint64 size)
{
    if (inflateReset(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed));
    zs.avail_in = uInt(packedSize);
    int status = Z_OK;
    // In steps that uInt can count: a part is capped well below, but not by this function.
    while (zs.total_out < size) {
        zs.next_out = reinterpret_cast<Bytef *>(out) + zs.total_out;
        zs.avail_out = uInt(qMin<quint64>(size - zs.total_out, 1u << 30));
        status = inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK)
            break;
    }
    if (status == Z_OK) {
        // The declared size is reached: the stream must end here.
        char probe;
        zs.next_out = reinterpret_cast<Bytef *>(&probe);
        zs.avail_out = 1;
        const quint64 produced = zs.total_out;
        status = inflate(&zs, Z_FINISH);
        if (zs.total_out != produced)
            status = Z_DATA_ERROR;
    }
    return status == Z_STREAM_END && zs.total_out == size;
}

// The hash of name.toLower(), without making it for the usual ASCII names.
size_t lowerHash(const QString &name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString lower = ascii ? QString() : name.toLower();
    size_t h = 0xcbf29ce484222325u; // FNV-1a
    for (const QChar c : ascii ? name : lower) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        h = (h ^ u) * 0x100000001b3u;
    }
    return h;
}

// ".xml" or ".rels" in any case. Asked of every entry: the last letters are
// compared by hand rather than through a case-insensitive comparison.
bool isMarkup(const QString &name)
{
    const auto endsWith = [&name](std::string_view lower) {
        const qsizetype n = qsizetype(lower.size());
        if (name.size() < n)
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            char16_t c = name[name.size() - n + i].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (c != char16_t(lower[size_t(i)]))
                return false;
        }
        return true;
    };
    // A letter past ASCII may still fold to one of these (the long s).
    const qsizetype tail = std::min<qsizetype>(name.size(), 5);
    if (std::any_of(name.end() - tail, name.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
    return endsWith(".xml") || endsWith(".rels");
}

} // namespace

Result<Package> readZip(const QByteArray &data, const ZipLimits &limits, ZipFault *fault)
{
    auto refuse = [&](ZipFault kind, QString reason) {
        if (fault)
            *fault = kind;
        return Result<Package>(fail(std::move(reason)));
    };
    if (data.size() < EndSize)
        return refuse(ZipFault::Malformed, QStringLiteral("não é um arquivo ZIP"));
    const Result<Directory> dir = readDirectory(data);
    if (!dir)
        return refuse(ZipFault::Malformed, dir.error());
    QString names;
    Result<QList<Entry>> entries = readEntries(data, *dir, limits, limits.inBlocks ? &names : nullptr);
    if (!entries)
        return refuse(ZipFault::Malformed, entries.error());

    // Two entries of one name are refused: some readers take the first, others
    // the last, so the same file would show different slides. Part names are
    // compared without case, as packages name them.
    // A package names tens of thousands of parts: they are told apart by a
    // hash of their lower case, sorted, and only names of equal hashes are
    // compared, instead of a lower-case copy of each kept in a set.
    std::vector<std::pair<size_t, qsizetype>> keys;
    keys.reserve(size_t(entries->size()));
    for (qsizetype i = 0; i < entries->size(); ++i)
        if (const QString &name = entries->at(i).name; !name.endsWith(u'/'))
            keys.push_back({lowerHash(name), i});
    std::sort(keys.begin(), keys.end());
    qsizetype firstRepeat = -1; // the entry an archive-order reading would meet as the first repeat
    for (size_t i = 1; i < keys.size(); ++i)
        for (size_t j = i; j-- > 0 && keys[j].first == keys[i].first;)
            if (entries->at(keys[i].second).name.toLower() == entries->at(keys[j].second).name.toLower()) {
                const qsizetype later = std::max(keys[i].second, keys[j].second);
                firstRepeat = firstRepeat < 0 ? later : std::min(firstRepeat, later);
            }
    if (firstRepeat >= 0)
        return refuse(ZipFault::DuplicateName, QStringLiteral("entrada repetida: %1").arg(entries->at(firstRepeat).name));

    quint64 total = 0;
    for (const Entry &e : *entries) {
        if (e.name.endsWith(u'/') || (limits.markupOnly && !isMarkup(e.name)))
            continue;
        if (e.flags & FlagEncrypted)
            return refuse(ZipFault::Malformed, QStringLiteral("o ZIP está cifrado"));
        if (e.method != MethodStored && e.method != MethodDeflate)
            return refuse(ZipFault::Malformed, QStringLiteral("método de compressão não suportado (%1)").arg(e.method));
        if (e.size > quint64(limits.maxPartSize))
            return refuse(ZipFault::PartTooLarge, QStringLiteral("a entrada %1 é demasiado grande").arg(e.name));
        total += e.size;
        if (total > quint64(limits.maxTotalSize))
            return refuse(ZipFault::TooLarge, QStringLiteral("o conteúdo do ZIP é demasiado grande"));
    }

    // Where each part's data starts; folders carry nothing.
    struct Job {
        const Entry *entry;
        const char *packed;
    };
    std::vector<Job> jobs;
    jobs.reserve(std::size_t(entries->size()));
    for (const Entry &e : *entries) {
        if (!fits(data, e.offset, LocalHeaderSize) || get32(data, qsizetype(e.offset)) != LocalHeaderSig)
            return refuse(ZipFault::Malformed, QStringLiteral("arquivo ZIP truncado"));
        const quint64 start = e.offset + LocalHeaderSize + get16(data, qsizetype(e.offset) + 26)
            + get16(data, qsizetype(e.offset) + 28);
        if (!fits(data, start, e.packed))
            return refuse(ZipFault::Malformed, QStringLiteral("arquivo ZIP truncado"));
        if (e.name.endsWith(u'/') || (limits.markupOnly && !isMarkup(e.name)))
            continue;
        jobs.push_back({&e, data.constData() + start});
    }

    // Inflating is most of the reading: large packages share it among the
    // processor's cores. The first failure in archive order is the one told.
    std::vector<Result<QByteArray>> parts(jobs.size(), Result<QByteArray>(QByteArray()));
    const std::size_t workers = total >= parallelFrom ? std::size_t(std::clamp(QThread::idealThreadCount(), 1, 8)) : 1;
    std::vector<QByteArray> blocks(limits.inBlocks ? workers : 0);
    auto unpack = [&](std::size_t from, std::size_t to, std::size_t worker) {
        z_stream zs{};
        const bool ready = inflateInit2(&zs, -MAX_WBITS) == Z_OK;
        char *at = nullptr;
        if (limits.inBlocks) {
            quint64 size = 0;
            for (std::size_t i = from; i < to; ++i)
                size += jobs[i].entry->method == MethodStored ? 0 : jobs[i].entry->size;
            blocks[worker] = QByteArray(qsizetype(size), Qt::Uninitialized);
            at = blocks[worker].data();
        }
        const auto inBlock = [&](const Entry &e, const char *packed) -> Result<QByteArray> {
            if (!ready || !inflateInto(zs, packed, e.packed, at, e.size))
                return fail(ready ? QStringLiteral("dados comprimidos inválidos") : QStringLiteral("não foi possível descomprimir"));
            const QByteArray part = QByteArray::fromRawData(at, qsizetype(e.size));
            at += e.size;
            return part;
        };
        for (std::size_t i = from; i < to; ++i) {
            const Entry &e = *jobs[i].entry;
            if (e.method == MethodStored)
                parts[i] = e.packed != e.size ? Result<QByteArray>(fail(QStringLiteral("dados comprimidos inválidos")))
                    : limits.inBlocks         ? Result<QByteArray>(QByteArray::fromRawData(jobs[i].packed, qsizetype(e.size)))
                                              : Result<QByteArray>(QByteArray(jobs[i].packed, qsizetype(e.size)));
            else if (limits.inBlocks)
                parts[i] = inBlock(e, jobs[i].packed);
            else
                parts[i] = ready ? inflateEntry(zs, jobs[i].packed, e.packed, e.size)
                                 : Result<QByteArray>(fail(QStringLiteral("não foi possível descomprimir")));
            if (parts[i] && quint32(crc32(0L, reinterpret_cast<const Bytef *>(parts[i]->constData()),
                                          uInt(parts[i]->size()))) != e.crc)
                parts[i] = fail(QStringLiteral("CRC errado em %1").arg(e.name));
        }
        if (ready)
            inflateEnd(&zs);
    };
    // On several threads, the table of the parts' names is made here
    // meanwhile, with their places to be filled once they are inflated.
    std::vector<std::thread> threads;
    for (std::size_t w = workers > 1 ? 0 : 1; w < workers; ++w)
        threads.emplace_back(unpack, jobs.size() * w / workers, jobs.size() * (w + 1) / workers, w);
    Package package;
    package.names.reserve(qsizetype(jobs.size()));
    package.parts.reserve(qsizetype(jobs.size()));
    for (const Job &job : jobs) {
        package.names.append(job.entry->name);
        package.parts.insert(job.entry->name, QByteArray());
    }
    // Looked up once all are in: the table's nodes move while it fills.
    std::vector<QByteArray *> places;
    places.reserve(jobs.size());
    for (const Job &job : jobs)
        places.push_back(&package.parts[job.entry->name]);
    if (workers <= 1)
        unpack(0, jobs.size(), 0);
    for (std::thread &t : threads)
        t.join();

    if (limits.inBlocks) {
        package.blocks = QList<QByteArray>(blocks.begin(), blocks.end());
        package.blocks.append(data); // stored parts are views into the archive
        package.nameBlock = names;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!parts[i])
            return refuse(ZipFault::Malformed, parts[i].error());
        *places[i] = std::move(parts[i]).value();
    }
    return package;
}

} // namespace ombrel::exchange
