#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tamsel {

inline constexpr std::size_t kScopeRingLength = 2048;
inline constexpr std::size_t kScopeWindowLength = 1024;

// Oscilloscope ring: the audio thread writes, the editor reads; every word is a relaxed atomic,
// so a window may mix two blocks but never reads out of range.
struct OscBuffer {
    std::array<std::atomic<float>, kScopeRingLength> samples{};
    std::atomic<std::uint64_t> write_index{0};
    std::atomic<std::uint64_t> display_start{0};
    std::atomic<std::int64_t> pending_trigger{-1};
    std::atomic<float> last_sample{0.0f};
};

std::shared_ptr<OscBuffer> new_osc_buffer();

// Audio thread, once per output sample: stores x and moves the window to the latest rising edge
// through 0.01 once a whole window after it is written.
void push_scope_sample(OscBuffer& buffer, float x);
// `count` samples in turn, as that many calls would push them; the cursor is read and written
// once.
void push_scope_block(OscBuffer& buffer, const float* x, std::uint32_t count);
// The same sample `count` times over, as that many calls would push it.
void push_scope_samples(OscBuffer& buffer, float x, std::uint32_t count);

// Editor thread: the 1024 samples from the display start.
std::array<float, kScopeWindowLength> read_scope_window(const OscBuffer& buffer);

} // namespace tamsel
