// Processor time used so far, in milliseconds: of the calling thread, and of the whole
// process. On a shared machine these leave out the time other programs hold the processor,
// which wall-clock time does not.
#pragma once

#include <ctime>

namespace delvorin {

inline double CpuMilliseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

inline double ThreadCpuMilliseconds() {
  return CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
}

inline double ProcessCpuMilliseconds() {
  return CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace delvorin
