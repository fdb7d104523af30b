/*
 * Stores, clears and reads a fixed-size array of atomic floats without locks. The size set at
 * construction bounds publishing as well as reading.
 */
#include "src/lib/mod_values.hpp"

namespace vorlane {

ModValues::ModValues(std::size_t count)
    : count_(count), cells_(std::make_unique<std::atomic<float>[]>(count)) {
    for (std::size_t i = 0; i < count_; ++i) {
        cells_[i].store(0.0f, std::memory_order_relaxed);
    }
}

std::shared_ptr<ModValues> new_mod_values(std::size_t count) {
    return std::make_shared<ModValues>(count);
}

void publish_mod_values(ModValues& cells, std::span<const float> values) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // With 4 cells and 2 values, cells 2 and 3 become 0, so a shorter span leaves nothing
        // stale; values past the last cell are dropped.
        cells.store(i, i < values.size() ? values[i] : 0.0f);
    }
}

float mod_value_at(const ModValues& cells, std::size_t index) {
    return index < cells.size() ? cells.load(index) : 0.0f;
}

std::vector<float> snapshot_mod_values(const ModValues& cells) {
    std::vector<float> out(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out[i] = cells.load(i);
    }
    return out;
}

} // namespace vorlane
