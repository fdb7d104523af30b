/*
 * Reads /proc/self/task so that a benchmark can charge CPU time to chosen threads. Listing the ids
 * before and after something starts tells which threads are new; the totals run from each thread's
 * start, so a stretch is measured by subtracting two readings.
 */
#include "bench/gui_frame/thread_time.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
        // stat: the tenth field is minflt; the name in parentheses may hold spaces
        std::ifstream stat("/proc/self/task/" + tid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The search is for the last parenthesis, as the name may contain one itself. Skipping it
        // and the space leaves the third field next, hence the count from 3.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 10 && rest >> field; ++i)
            if (i == 10)
                sum.faults += std::atof(field.c_str());
    }
    return sum;
}

std::chrono::duration<double> stretch() {
    const char* s = std::getenv("VORLANE_BENCH_SECONDS");
    return std::chrono::duration<double>(s ? std::atof(s) : 10.0);
}

} // namespace bench_gui
