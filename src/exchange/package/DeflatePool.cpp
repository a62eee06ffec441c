#include "DeflatePool.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace ombrel::exchange {

namespace {

constexpr int DeflateLevel = 6;
// Measured on 15 cores beside three slide builders: past four, the threads
// cost more in waking and memory than they save.
constexpr unsigned MaxWorkers = 4;
constexpr size_t WakeBatch = 128;
constexpr size_t TakeBatch = 8;
// Each content starts a fresh stream, and a fresh stream clears its hash
// table: 64 KiB at zlib's default memory level, for parts that are mostly
// under 2 KiB. Small parts get a stream with a table of 8 KiB.
constexpr int SmallMemLevel = 5;
constexpr qsizetype SmallPart = 4096;

// Room for compressing `n` bytes at once; the bound leaves out a flush marker.
qsizetype roomFor(z_stream &zs, qsizetype n) { return qsizetype(deflateBound(&zs, uLong(n))) + 16; }

// Compresses `n` bytes at `p` into `out`, which holds roomFor(n); the number
// of bytes written. A sync flush leaves the stream open and byte-aligned for
// a continuation.
qsizetype deflateInto(z_stream &zs, char *out, const char *p, qsizetype n, int flush)
{
    const qsizetype room = roomFor(zs, n);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(p));
    zs.avail_in = uInt(n);
    zs.next_out = reinterpret_cast<Bytef *>(out);
    zs.avail_out = uInt(room);
    deflate(&zs, flush); // one call suffices: the buffer holds the bound
    return room - qsizetype(zs.avail_out);
}

std::uint32_t crcOf(const char *p, qsizetype n)
{
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(p), uInt(n)));
}

} // namespace

struct DeflatePool::Head {
    QByteArray bytes;
    QByteArray packed; // the head alone, left open for what follows
    std::uint32_t crc = 0;
    std::once_flag once;
};

class DeflatePool::Blocks {
public:
    // Room for `n` bytes after the last result.
    char *room(qsizetype n)
    {
        if (m_free < n) {
            const qsizetype size = std::max(n, BlockSize);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
            m_at = m_blocks.back().get();
            m_free = size;
        }
        return m_at;
    }
    // The result of `n` bytes just written into room().
    const char *keep(qsizetype n)
    {
        const char *kept = m_at;
        m_at += n;
        m_free -= n;
        return kept;
    }
    std::vector<std::unique_ptr<char[]>> take() { return std::move(m_blocks); }

private:
    // Past glibc's threshold for mapping memory of its own: no heap grows.
    static constexpr qsizetype BlockSize = qsizetype(1) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_at = nullptr;
    qsizetype m_free = 0;
};

DeflatePool::DeflatePool(int workers)
{
    // The calling thread compresses as well once it has produced everything.
    if (workers < 0)
        workers = int(std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, MaxWorkers));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

DeflatePool::~DeflatePool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
        m_next = m_jobs.size(); // nothing more is started
    }
    m_more.notify_all();
    for (std::thread &t : m_workers)
        t.join();
}

int DeflatePool::add(const QByteArray &data, qsizetype headLength)
{
    Head *head = nullptr;
    if (headLength > 0) {
        const QByteArray key = QByteArray::fromRawData(data.constData(), headLength);
        auto it = m_heads.find(key);
        if (it == m_heads.end()) {
            auto made = std::make_shared<Head>();
            made->bytes = QByteArray(data.constData(), headLength);
            it = m_heads.insert(made->bytes, made);
        }
        head = it->get();
    }
    int index = 0;
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        // Contents are let go here, not on the workers: freeing memory another
        // thread allocated would contend with it for its heap.
        while (m_released < m_next && m_jobs[m_released].done)
            m_jobs[m_released++].data = QByteArray();
        index = int(m_jobs.size());
        m_jobs.push_back({data, head, {}});
        // Waking a sleeping worker costs a system call: only for a batch, and
        // only once for a worker that has not yet got up from the last call.
        wake = m_sleeping > m_waking && m_jobs.size() - m_next >= WakeBatch;
        m_waking += wake ? 1 : 0;
    }
    if (wake)
        m_more.notify_one();
    return index;
}

void DeflatePool::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_more.notify_all();
    work();
    for (std::thread &t : m_workers)
        t.join();
    m_workers.clear();
}

// Raw deflate (negative window bits): ZIP entries carry no zlib header.
void DeflatePool::work()
{
    z_stream large{}, small{};
    deflateInit2(&large, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    deflateInit2(&small, DeflateLevel, Z_DEFLATED, -MAX_WBITS, SmallMemLevel, Z_DEFAULT_STRATEGY);
    // Chosen by size alone, so that the bytes never depend on the thread.
    const auto streamFor = [&](qsizetype size) -> z_stream & { return size <= SmallPart ? small : large; };
    // Compressed into room for the worst case, then kept at its own size:
    // thousands of results holding their worst case would double the memory
    // an export takes, and a fresh process pays for every page of it.
    Blocks blocks;
    const auto pack = [&](Job &job) {
        const QByteArray &data = job.data;
        Packed &out = job.packed;
        if (Head *head = job.head) {
            std::call_once(head->once, [&] {
                z_stream &zs = streamFor(head->bytes.size());
                deflateReset(&zs);
                head->packed.resize(roomFor(zs, head->bytes.size()));
                head->packed.resize(deflateInto(zs, head->packed.data(), head->bytes.constData(), head->bytes.size(),
                                                Z_SYNC_FLUSH));
                head->crc = crcOf(head->bytes.constData(), head->bytes.size());
            });
            const qsizetype headSize = head->bytes.size();
            const qsizetype restSize = data.size() - headSize;
            z_stream &zs = streamFor(data.size());
            deflateReset(&zs);
            deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(head->bytes.constData()), uInt(headSize));
            const qsizetype packedHead = head->packed.size();
            char *room = blocks.room(packedHead + roomFor(zs, restSize));
            std::memcpy(room, head->packed.constData(), size_t(packedHead));
            out.size = packedHead + deflateInto(zs, room + packedHead, data.constData() + headSize, restSize, Z_FINISH);
            out.crc = std::uint32_t(crc32_combine(head->crc, crcOf(data.constData() + headSize, restSize), restSize));
        } else {
            z_stream &zs = streamFor(data.size());
            deflateReset(&zs);
            char *room = blocks.room(roomFor(zs, data.size()));
            out.size = deflateInto(zs, room, data.constData(), data.size(), Z_FINISH);
            out.crc = crcOf(data.constData(), data.size());
        }
        out.data = blocks.keep(out.size);
    };
    // Jobs are taken a few at a time: one at a time, the workers and the
    // caller adding more met on the lock at every part.
    Job *batch[TakeBatch];
    size_t taken = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            for (size_t i = 0; i < taken; ++i)
                batch[i]->done = true;
            if (m_next == m_jobs.size() && !m_done) {
                ++m_sleeping;
                while (m_jobs.size() - m_next < WakeBatch && !m_done) {
                    m_more.wait(lock);
                    m_waking = std::max(m_waking - 1, 0); // whoever called, this one is up
                }
                --m_sleeping;
            }
            if (m_next == m_jobs.size())
                break;
            taken = std::min(TakeBatch, m_jobs.size() - m_next);
            for (size_t i = 0; i < taken; ++i) // pointers taken under the lock: the deque grows meanwhile
                batch[i] = &m_jobs[m_next++];
        }
        for (size_t i = 0; i < taken; ++i)
            pack(*batch[i]);
    }
    deflateEnd(&large);
    deflateEnd(&small);
    std::vector<std::unique_ptr<char[]>> mine = blocks.take();
    const std::lock_guard lock(m_mutex);
    for (auto &block : mine)
        m_blocks.push_back(std::move(block));
}

} // namespace ombrel::exchange
