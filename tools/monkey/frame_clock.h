// The robustness run's frame cost: the process's own CPU time, not the wall clock.
#pragma once
#include <time.h>

namespace monkey {

// CPU milliseconds the whole process has used so far. Time spent waiting for a processor on a loaded
// machine does not count, so a frame's cost reads the same whatever else runs beside it.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// CPU milliseconds spent in fn.
template <typename F>
double CpuMsOf(F&& fn) {
    double t0 = ProcessCpuMs();
    fn();
    return ProcessCpuMs() - t0;
}

}  // namespace monkey
