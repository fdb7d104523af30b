#include "tamsel/src/osc_buffer/osc_buffer.hpp"

namespace tamsel {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr std::uint64_t kMask = kScopeRingLength - 1;
constexpr float kTriggerLevel = 0.01f;

} // namespace

std::shared_ptr<OscBuffer> new_osc_buffer() {
    auto buffer = std::make_shared<OscBuffer>();
    for (auto& s : buffer->samples) {
        s.store(0.0f, relaxed);
    }
    return buffer;
}

void push_scope_sample(OscBuffer& buffer, float x) {
    const std::uint64_t i = buffer.write_index.load(relaxed) & kMask;
    std::int64_t trigger = buffer.pending_trigger.load(relaxed);
    if (trigger == -1 && buffer.last_sample.load(relaxed) <= 0.0f && x > kTriggerLevel) {
        trigger = static_cast<std::int64_t>(i);
    }
    buffer.last_sample.store(x, relaxed);
    buffer.samples[i].store(x, relaxed);

    const std::uint64_t next = i + 1;
    if (trigger != -1 &&
        ((next - static_cast<std::uint64_t>(trigger)) & kMask) >= kScopeWindowLength) {
        buffer.display_start.store(static_cast<std::uint64_t>(trigger), relaxed);
        trigger = -1;
    } else if (buffer.display_start.load(relaxed) == ((i + 2) & kMask)) {
        buffer.display_start.store((i + 1025) & kMask, relaxed);
    }
    buffer.pending_trigger.store(trigger, relaxed);
    buffer.write_index.store(next & kMask, relaxed);
}

std::array<float, kScopeWindowLength> read_scope_window(const OscBuffer& buffer) {
    std::array<float, kScopeWindowLength> out{};
    const std::uint64_t start = buffer.display_start.load(relaxed);
    for (std::size_t k = 0; k < kScopeWindowLength; ++k) {
        out[k] = buffer.samples[(start + k) & kMask].load(relaxed);
    }
    return out;
}

} // namespace tamsel
