#include "ZipWriter.h"

#include "DeflatePool.h"
#include "SharedPrefixes.h"
#include "ZipFormat.h"

#include <QHash>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace ombrel::exchange {

using namespace zip;

namespace {

constexpr std::uint16_t VersionNeeded = 20;     // deflate
constexpr std::uint16_t VersionNeeded64 = 45;   // ZIP64 end records

// A record's fixed fields gathered on the stack and appended at once: an
// append per field, a dozen per header for tens of thousands of entries,
// took as long as writing all the compressed bytes.
class Fields {
public:
    Fields &u16(std::uint16_t v)
    {
        m_bytes[m_size++] = char(v & 0xff);
        m_bytes[m_size++] = char(v >> 8);
        return *this;
    }
    Fields &u32(std::uint32_t v) { return u16(std::uint16_t(v & 0xffff)).u16(std::uint16_t(v >> 16)); }
    void appendTo(QByteArray &out) const { out.append(m_bytes, m_size); }

private:
    char m_bytes[CentralHeaderSize];
    qsizetype m_size = 0;
};

struct Entry {
    QByteArrayView name; // UTF-8, in the writer's NameStore
    qsizetype size = 0;
    int packedIndex = 0; // into the pool's results
};

// The entries' names in UTF-8, laid end to end in blocks that never move: a
// presentation has tens of thousands of parts, and a name of its own for
// each was as many allocations kept to the end and let go one by one.
class NameStore {
public:
    QByteArrayView add(QStringView name)
    {
        // Part names are ASCII but for a model's own parts, now and then.
        const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
        const QByteArray other = ascii ? QByteArray() : name.toUtf8();
        const qsizetype n = ascii ? name.size() : other.size();
        if (m_free < n) {
            const qsizetype size = std::max(n, BlockSize);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
            m_at = m_blocks.back().get();
            m_free = size;
        }
        if (ascii)
            std::transform(name.begin(), name.end(), m_at, [](QChar c) { return char(c.unicode()); });
        else
            std::memcpy(m_at, other.constData(), size_t(n));
        return {m_at, n};
    }
    // Keeps the name add() just returned.
    void keep(QByteArrayView name)
    {
        m_at += name.size();
        m_free -= name.size();
    }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_at = nullptr;
    qsizetype m_free = 0;
};

// Hours start at bit 11, minutes at bit 5, and seconds are halved to fit five bits, so 13:45:31
// gives 26624 + 1440 + 15 = 28079 and reads back as 13:45:30.
std::uint16_t dosTime(const QTime &t)
{
    return std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

// Seven bits hold the years since 1980, hence the bounds. 2024-03-15 gives 44 * 512 + 3 * 32 + 15
// = 22639.
std::uint16_t dosDate(const QDate &d)
{
    const int year = qBound(1980, d.year(), 2107);
    return std::uint16_t(((year - 1980) << 9) | (d.month() << 5) | d.day());
}

// Drawn per process: no content can be made in advance to meet another's
// fingerprint.
struct Seeds {
    size_t first = QHashSeed::globalSeed() ^ 0x9e3779b97f4a7c15u;
    size_t second = QHashSeed::globalSeed() ^ 0xc2b2ae3d27d4eb4fu;
};

// Writes the pieces of an archive to its file on a thread of its own, and
// sends each to the disk as soon as it is written: the file is written to be
// kept, and whoever keeps it waits for it to be on the disk
// (QSaveFile::commit). Copying into the file's cache and starting the disk
// writes is most of that work, and it is done meanwhile the next pieces are
// laid out; the wait at the end is for the last pieces alone.
class PieceWriter {
public:
    explicit PieceWriter(QFileDevice &file) : m_file(file), m_sent(file.pos()), m_thread([this] { run(); }) {}
    ~PieceWriter() { (void)finish(); }

    // Takes `piece` whole and leaves an empty one of the same room in its place.
    void give(QByteArray &piece)
    {
        const qsizetype room = piece.capacity();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_full.size() < MaxQueued; });
        m_full.push_back(std::move(piece));
        if (m_spare.empty()) {
            piece = QByteArray();
            piece.reserve(room);
        } else {
            piece = std::move(m_spare.back());
            m_spare.pop_back();
        }
        lock.unlock();
        m_changed.notify_all();
    }

    // Waits for every piece to be written; false when the file refused some,
    // with errno as the failed call left it.
    bool finish()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        errno = m_errno;
        return m_ok;
    }

private:
    static constexpr size_t MaxQueued = 8;

    void run()
    {
        for (;;) {
            QByteArray piece;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_full.empty() || m_done; });
                if (m_full.empty())
                    return;
                piece = std::move(m_full.front());
                m_full.pop_front();
            }
            m_changed.notify_all();
            if (m_ok) {
                errno = 0;
                m_ok = m_file.write(piece) == piece.size() && m_file.flush();
                m_errno = errno;
#ifdef Q_OS_LINUX
                if (m_ok) {
                    const qint64 at = m_file.pos();
                    sync_file_range(m_file.handle(), m_sent, at - m_sent, SYNC_FILE_RANGE_WRITE);
                    m_sent = at;
                }
#endif
            }
            piece.resize(0);
            {
                const std::lock_guard lock(m_mutex);
                m_spare.push_back(std::move(piece));
            }
        }
    }

    QFileDevice &m_file; // touched by the thread alone until it is joined
    qint64 m_sent = 0;
    bool m_ok = true;
    int m_errno = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_full;   // under the mutex
    std::vector<QByteArray> m_spare; // under the mutex
    bool m_done = false;             // under the mutex
    std::thread m_thread;            // last: starts once the rest is set up
};

} // namespace

size_t qHash(const ZipWriter::Fingerprint &f, size_t seed) { return f.first ^ seed; }

struct ZipWriter::State {
    NameStore nameStore;
    QSet<QByteArrayView> names; // into nameStore
    QList<Entry> entries;
    QHash<Fingerprint, int> contentIndex; // identical contents are compressed once
    SharedPrefixes heads;
    explicit State(int workers) : pool(workers) {}
    DeflatePool pool;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

ZipWriter::ZipWriter(const QDateTime &stamp, int workers) : d(std::make_unique<State>(workers))
{
    setStamp(stamp);
}

void ZipWriter::setStamp(const QDateTime &stamp)
{
    // DOS fields carry no time zone, so local time is stored. write reads the stamp, so the last
    // one set before finishing applies to all entries.
    const QDateTime local = stamp.toLocalTime();
    d->time = dosTime(local.time());
    d->date = dosDate(local.date());
}

ZipWriter::~ZipWriter() = default;

int ZipWriter::count() const { return int(d->entries.size()); }

ZipWriter::Fingerprint ZipWriter::fingerprintOf(const QByteArray &data)
{
    static const Seeds seeds;
    return {data.size(), qHash(data, seeds.first), qHash(data, seeds.second)};
}

int ZipWriter::packedIndexOf(const QByteArray &data, const Fingerprint &key)
{
    auto it = d->contentIndex.constFind(key);
    if (it == d->contentIndex.cend())
        it = d->contentIndex.insert(key, d->pool.add(data, d->heads.lengthFor(data)));
    return *it;
}

void ZipWriter::add(const QString &name, const QByteArray &data, const Fingerprint &key)
{
    const QByteArrayView utf8 = d->nameStore.add(name);
    d->nameStore.keep(utf8);
    d->names.insert(utf8);
    d->entries.append({utf8, data.size(), packedIndexOf(data, key)});
}

bool ZipWriter::addNew(const QString &name, const QByteArray &data, const Fingerprint &key)
{
    const QByteArrayView utf8 = d->nameStore.add(name);
    if (d->names.contains(utf8))
        return false;
    d->nameStore.keep(utf8);
    d->names.insert(utf8);
    d->entries.append({utf8, data.size(), packedIndexOf(data, key)});
    return true;
}

void ZipWriter::reserve(qsizetype entries)
{
    d->entries.reserve(entries);
    d->names.reserve(entries);
    d->contentIndex.reserve(entries);
}

bool ZipWriter::contains(const QString &name) const
{
    return d->names.contains(name.toUtf8());
}

void ZipWriter::addFirst(const QString &name, const QByteArray &data)
{
    const QByteArrayView utf8 = d->nameStore.add(name);
    d->nameStore.keep(utf8);
    d->names.insert(utf8);
    d->entries.prepend({utf8, data.size(), packedIndexOf(data, fingerprintOf(data))});
}

QByteArray ZipWriter::finish()
{
    QByteArray out;
    write(out, {});
    return out;
}

bool ZipWriter::finishTo(QIODevice &device)
{
    QByteArray buffer;
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file || file->handle() < 0) {
        bool ok = true;
        write(buffer, [&] {
            ok = ok && device.write(buffer) == buffer.size();
            buffer.resize(0);
        });
        return ok;
    }
    PieceWriter writer(*file);
    write(buffer, [&] { writer.give(buffer); });
    return writer.finish();
}

// Into `out` whole, or, given `flush`, in pieces that `flush` takes from it.
void ZipWriter::write(QByteArray &out, const std::function<void()> &flush)
{
    // Pieces big enough for few system calls, small enough to stay in the cache.
    constexpr qsizetype PieceSize = 256 * 1024;
    d->pool.finish();
    auto packedOf = [this](const Entry &e) -> const DeflatePool::Packed & { return d->pool.packed(e.packedIndex); };

    qsizetype total = 0;
    for (const Entry &e : d->entries)
        total += LocalHeaderSize + CentralHeaderSize + 2 * e.name.size() + packedOf(e).size;
    total += Zip64EndSize + Zip64LocatorSize + EndSize;
    out.reserve(flush ? PieceSize + 64 * 1024 : total);
    std::uint64_t flushed = 0;
    const auto position = [&] { return flushed + std::uint64_t(out.size()); };
    const auto maybeFlush = [&] {
        if (flush && out.size() >= PieceSize) {
            flushed += std::uint64_t(out.size());
            flush();
        }
    };

    QList<std::uint64_t> offsets;
    offsets.reserve(d->entries.size());
    for (const Entry &e : d->entries) {
        const DeflatePool::Packed &p = packedOf(e);
        offsets.append(position());
        Fields()
            .u32(LocalHeaderSig)
            .u16(VersionNeeded)
            .u16(FlagUtf8)
            .u16(MethodDeflate)
            .u16(d->time)
            .u16(d->date)
            .u32(p.crc)
            .u32(std::uint32_t(p.size))
            .u32(std::uint32_t(e.size))
            .u16(std::uint16_t(e.name.size()))
            .u16(0)
            .appendTo(out);
        out.append(e.name.data(), e.name.size());
        out.append(p.data, p.size);
        maybeFlush();
    }

    const std::uint64_t centralStart = position();
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        const Entry &e = d->entries[i];
        const DeflatePool::Packed &p = packedOf(e);
        Fields()
            .u32(CentralHeaderSig)
            .u16(VersionNeeded) // made by: MS-DOS attributes, spec 2.0
            .u16(VersionNeeded)
            .u16(FlagUtf8)
            .u16(MethodDeflate)
            .u16(d->time)
            .u16(d->date)
            .u32(p.crc)
            .u32(std::uint32_t(p.size))
            .u32(std::uint32_t(e.size))
            .u16(std::uint16_t(e.name.size()))
            .u16(0)  // extra
            .u16(0)  // comment
            .u16(0)  // disk
            .u16(0)  // internal attributes
            .u32(0)  // external attributes
            .u32(std::uint32_t(qMin<std::uint64_t>(offsets[i], 0xffffffffu)))
            .appendTo(out);
        out.append(e.name.data(), e.name.size());
        maybeFlush();
    }
    const std::uint64_t centralSize = position() - centralStart;
    const std::uint64_t count = std::uint64_t(d->entries.size());

    // Only the entry count can realistically overflow the classic record.
    const bool zip64 = count >= 0xffff || centralStart >= 0xffffffffu;
    if (zip64) {
        const std::uint64_t zip64End = position();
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
    if (flush)
        flush();

    d->entries.clear();
    d->contentIndex.clear();
}

} // namespace ombrel::exchange
