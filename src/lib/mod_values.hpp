#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace vorlane {

// Live modulation values for the editor: the audio thread is the single writer, cells are
// relaxed atomics, so a reader sees whole values but may mix two blocks.
class ModValues {
public:
    explicit ModValues(std::size_t count);

    std::size_t size() const { return count_; }
    void store(std::size_t index, float value) {
        cells_[index].store(value, std::memory_order_relaxed);
    }
    float load(std::size_t index) const { return cells_[index].load(std::memory_order_relaxed); }

private:
    std::size_t count_;
    std::unique_ptr<std::atomic<float>[]> cells_;
};

std::shared_ptr<ModValues> new_mod_values(std::size_t count);

// Audio thread: every cell gets values[i], or 0 past the end of values.
void publish_mod_values(ModValues& cells, std::span<const float> values);

// 0 for an index past the end.
float mod_value_at(const ModValues& cells, std::size_t index);

std::vector<float> snapshot_mod_values(const ModValues& cells);

} // namespace vorlane
