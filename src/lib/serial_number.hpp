#pragma once

#include <atomic>
#include <cstdint>

namespace vorlane {

// A number no earlier call returned, in any instance: caches keyed on one never mistake a newer
// derivation for the one they hold. Starts at 1, so 0 can mean "nothing kept yet".
inline std::uint64_t next_serial_number() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace vorlane
