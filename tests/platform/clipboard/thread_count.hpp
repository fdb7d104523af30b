#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace vorlane::testing {

// Threads of this process right now: shows whether the clipboard's thread runs.
inline std::size_t thread_count() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

} // namespace vorlane::testing
