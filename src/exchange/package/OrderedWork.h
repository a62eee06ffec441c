#pragma once
// Produces items 0..count-1 on worker threads, a run of them at a time, and
// hands each to the calling thread in order as soon as it and all before it
// are ready. What is produced must depend on the index alone: the consumer
// then sees the same sequence whatever the number of threads.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel::exchange {

// The number of producing threads when the caller leaves it open.
inline int defaultWorkers(int most)
{
    const int cores = int(std::max(std::thread::hardware_concurrency(), 1u));
    return std::clamp(cores - 1, 0, most);
}

// `produce(begin, end)` makes a run of items on any thread, `consume(i)` takes
// one on the calling thread, in increasing order of i. With no workers
// everything runs here, in turn.
template <typename Produce, typename Consume>
void inOrder(int count, int workers, int run, Produce &&produce, Consume &&consume)
{
    run = std::max(run, 1);
    const int runs = (count + run - 1) / run;
    workers = std::min(workers, runs);
    if (workers <= 0) {
        for (int r = 0; r < runs; ++r) {
            const int end = std::min(count, (r + 1) * run);
            produce(r * run, end);
            for (int i = r * run; i < end; ++i)
                consume(i);
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::vector<char> ready(size_t(runs), 0); // under the mutex
    int nextRun = 0;                          // under the mutex
    const auto work = [&] {
        for (;;) {
            int r = 0;
            {
                const std::lock_guard lock(mutex);
                if (nextRun == runs)
                    return;
                r = nextRun++;
            }
            produce(r * run, std::min(count, (r + 1) * run));
            {
                const std::lock_guard lock(mutex);
                ready[size_t(r)] = 1;
            }
            readyChanged.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int t = 0; t < workers; ++t)
        threads.emplace_back(work);
    for (int r = 0; r < runs; ++r) {
        {
            std::unique_lock lock(mutex);
            readyChanged.wait(lock, [&] { return ready[size_t(r)] != 0; });
        }
        const int end = std::min(count, (r + 1) * run);
        for (int i = r * run; i < end; ++i)
            consume(i);
    }
    for (std::thread &t : threads)
        t.join();
}

} // namespace ombrel::exchange
