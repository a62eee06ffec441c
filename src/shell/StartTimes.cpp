#include "shell/StartTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ombrel::shell {

namespace {

const char *const setting = std::getenv("OMBREL_START_TIMES");
const bool wanted = setting && *setting && *setting != '0';

double ms(const timespec &t) { return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6; }

// The process began about as long before the first mark as it had run on
// the processor by then (loading its libraries): there is nothing to wait
// for before main(). The kernel's own start time counts in 10 ms ticks.
double processStart()
{
    timespec now{};
    timespec process{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    return ms(now) - ms(process);
}

} // namespace

void startMark(const char *step)
{
    if (!wanted)
        return;
    static const double begin = processStart();
    timespec now{};
    timespec thread{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    std::fprintf(stderr, "start %7.1f ms (main thread %6.1f ms) %s\n", ms(now) - begin, ms(thread), step);
}

bool quitAtFirstFrame() { return wanted && std::strcmp(setting, "quit") == 0; }

} // namespace ombrel::shell
