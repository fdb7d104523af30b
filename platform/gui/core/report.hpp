#pragma once

#include <string_view>

namespace platform::gui {

// Where the toolkit's own diagnostics go, one line each. Standard error until the embedder names
// its path (its logger) with set_report_line, once, before any window opens. Any thread.
using ReportLine = void (*)(std::string_view line);
void set_report_line(ReportLine path);
void report_line(std::string_view line);

} // namespace platform::gui
