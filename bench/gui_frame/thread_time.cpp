#include "bench/gui_frame/thread_time.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bench_gui {

std::set<std::string> threads() {
    std::set<std::string> ids;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(t.path().filename().string());
    return ids;
}

Sched sched_of(const std::set<std::string>& tids) {
    Sched sum;
    for (const auto& tid : tids) {
        std::ifstream in("/proc/self/task/" + tid + "/schedstat");
        double run = 0, wait = 0, slices = 0;
        in >> run >> wait >> slices;
        sum.run_ns += run;
        sum.slices += slices;
    }
    return sum;
}

std::chrono::duration<double> stretch() {
    const char* s = std::getenv("VORLANE_BENCH_SECONDS");
    return std::chrono::duration<double>(s ? std::atof(s) : 10.0);
}

} // namespace bench_gui
