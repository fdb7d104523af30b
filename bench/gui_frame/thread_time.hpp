#pragma once

// CPU time of threads of this process, read from /proc, and how long a measured stretch lasts.

#include <chrono>
#include <set>
#include <string>

namespace bench_gui {

// The ids of this process's threads right now.
std::set<std::string> threads();

// Run time (ns), times scheduled and minor page faults, summed over the threads.
struct Sched {
    double run_ns = 0, slices = 0, faults = 0;
};
Sched sched_of(const std::set<std::string>& tids);

// Seconds per measured stretch: VORLANE_BENCH_SECONDS, default 10.
std::chrono::duration<double> stretch();

} // namespace bench_gui
