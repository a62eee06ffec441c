#pragma once
// Compresses contents with raw deflate at level 6 on worker threads while
// the caller is still producing more. Each content is compressed on its
// own, so the bytes do not depend on which thread did the work.
#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel::exchange {

class DeflatePool {
public:
    struct Packed {
        QByteArray bytes;
        std::uint32_t crc = 0;
    };

    DeflatePool();
    ~DeflatePool();
    DeflatePool(const DeflatePool &) = delete;
    DeflatePool &operator=(const DeflatePool &) = delete;

    // Queues `data` (shared, not copied); the index of its result.
    int add(const QByteArray &data);

    // Compresses what is left on this thread too and waits for the workers.
    // Precondition for `packed`: finish() has returned.
    void finish();
    const Packed &packed(int index) const { return m_jobs[size_t(index)].packed; }

private:
    struct Job {
        QByteArray data;
        Packed packed;
    };
    void work();

    std::deque<Job> m_jobs; // a deque: queued jobs never move while others are added
    size_t m_next = 0;
    int m_sleeping = 0;
    bool m_done = false;
    std::mutex m_mutex;
    std::condition_variable m_more;
    std::vector<std::thread> m_workers;
};

} // namespace ombrel::exchange
