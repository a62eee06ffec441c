#pragma once
// Compresses contents with raw deflate at level 6 on worker threads while
// the caller is still producing more. A content is compressed on its own or,
// when it starts with a head shared by other contents, as that head's
// compressed form (done once) followed by the rest compressed with the head
// as its dictionary: one valid stream either way, and the bytes never depend
// on which thread did the work.
#include <QByteArray>
#include <QHash>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel::exchange {

class DeflatePool {
public:
    // Held in the pool's own blocks until the pool goes.
    struct Packed {
        const char *data = nullptr;
        qsizetype size = 0;
        std::uint32_t crc = 0;
    };

    // `workers`: threads besides the caller's; -1: as suits the machine.
    explicit DeflatePool(int workers = -1);
    ~DeflatePool();
    DeflatePool(const DeflatePool &) = delete;
    DeflatePool &operator=(const DeflatePool &) = delete;

    // Queues `data` (shared, not copied); the index of its result. The first
    // `headLength` bytes (0 for none, at most 32 KiB) are a head other
    // contents may share.
    int add(const QByteArray &data, qsizetype headLength = 0);

    // Compresses what is left on this thread too and waits for the workers.
    // Precondition for `packed`: finish() has returned.
    void finish();
    const Packed &packed(int index) const { return m_jobs[size_t(index)].packed; }

private:
    struct Head;
    // Results are laid one after another in large blocks of each thread's
    // own: tens of thousands of small allocations on the workers, let go
    // on another thread, cost as much as compressing them.
    class Blocks;
    struct Job {
        QByteArray data;
        Head *head = nullptr;
        Packed packed;
        bool done = false; // under the mutex
    };
    void work();

    std::deque<Job> m_jobs; // a deque: queued jobs never move while others are added
    QHash<QByteArray, std::shared_ptr<Head>> m_heads;
    size_t m_next = 0;
    size_t m_released = 0; // jobs before this no longer hold their content
    int m_sleeping = 0;
    int m_waking = 0; // of the sleeping, those called already
    bool m_done = false;
    std::mutex m_mutex;
    std::condition_variable m_more;
    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<char[]>> m_blocks; // under the mutex until finished
};

} // namespace ombrel::exchange
