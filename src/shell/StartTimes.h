#pragma once
// Where the time of a start goes, for whoever makes it faster:
// OMBREL_START_TIMES=1 prints each step of the start to the error output,
// in milliseconds since the process began (its main thread's processor time
// beside it); OMBREL_START_TIMES=quit also ends the process once the first
// frame is drawn, for a profiler to record the start alone. Without the
// variable a mark costs one test of a flag.

namespace ombrel::shell {

void startMark(const char *step);
bool quitAtFirstFrame();

} // namespace ombrel::shell
