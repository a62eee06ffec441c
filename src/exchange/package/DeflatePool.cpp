#include "DeflatePool.h"

#include <algorithm>
#include <zlib.h>

namespace ombrel::exchange {

namespace {

constexpr int DeflateLevel = 6;
constexpr unsigned MaxWorkers = 3;
constexpr size_t WakeBatch = 32;

} // namespace

DeflatePool::DeflatePool()
{
    // The calling thread compresses as well once it has produced everything.
    const unsigned workers = std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, MaxWorkers);
    for (unsigned i = 0; i < workers; ++i)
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

int DeflatePool::add(const QByteArray &data)
{
    int index = 0;
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        index = int(m_jobs.size());
        m_jobs.push_back({data, {}});
        // Waking a sleeping worker costs a system call: only for a batch.
        wake = m_sleeping > 0 && m_jobs.size() - m_next >= WakeBatch;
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
    z_stream zs{};
    deflateInit2(&zs, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    for (;;) {
        Job *job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            if (m_next == m_jobs.size() && !m_done) {
                ++m_sleeping;
                m_more.wait(lock, [this] { return m_jobs.size() - m_next >= WakeBatch || m_done; });
                --m_sleeping;
            }
            if (m_next == m_jobs.size())
                break;
            job = &m_jobs[m_next++];
        }
        const QByteArray &data = job->data;
        Packed &out = job->packed;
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
        job->data = QByteArray(); // the entry keeps its own reference
    }
    deflateEnd(&zs);
}

} // namespace ombrel::exchange
