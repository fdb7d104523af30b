/*
 * Sends diagnostics through one atomic function pointer, so the path can be swapped while other
 * threads report. Storing null restores standard error.
 */
#include "platform/gui/core/report.hpp"

#include <atomic>
#include <cstdio>

namespace platform::gui {

namespace {

void to_standard_error(std::string_view line) {
    std::fprintf(stderr, "[gui] %.*s\n", static_cast<int>(line.size()), line.data());
}

std::atomic<ReportLine> report_path{&to_standard_error};

} // namespace

void set_report_line(ReportLine path) {
    report_path.store(path ? path : &to_standard_error);
}

void report_line(std::string_view line) {
    report_path.load()(line);
}

} // namespace platform::gui
