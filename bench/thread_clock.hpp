// Thread CPU time for the side-by-side benchmarks: on a shared machine, time spent
// waiting for the core does not count against either side of a ratio.
#pragma once

#include <ctime>

namespace dm::bench {

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
double cpuSecondsOf(F&& f) {
    const double start = threadSeconds();
    f();
    return threadSeconds() - start;
}

}  // namespace dm::bench
