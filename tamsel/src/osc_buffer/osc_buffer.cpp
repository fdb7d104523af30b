#include "tamsel/src/osc_buffer/osc_buffer.hpp"

#include <algorithm>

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

namespace {

// The audio thread's own copy of the ring's position and trigger search.
struct ScopeCursor {
    std::uint64_t index;
    std::int64_t trigger;
    float last;
    std::uint64_t display_start;
};

ScopeCursor load_cursor(const OscBuffer& buffer) {
    return {buffer.write_index.load(relaxed) & kMask, buffer.pending_trigger.load(relaxed),
            buffer.last_sample.load(relaxed), buffer.display_start.load(relaxed)};
}

void store_cursor(OscBuffer& buffer, const ScopeCursor& c) {
    buffer.last_sample.store(c.last, relaxed);
    buffer.display_start.store(c.display_start, relaxed);
    buffer.pending_trigger.store(c.trigger, relaxed);
    buffer.write_index.store(c.index, relaxed);
}

void push_to(OscBuffer& buffer, ScopeCursor& c, float x) {
    const std::uint64_t i = c.index;
    if (c.trigger == -1 && c.last <= 0.0f && x > kTriggerLevel) {
        c.trigger = static_cast<std::int64_t>(i);
    }
    c.last = x;
    buffer.samples[i].store(x, relaxed);

    const std::uint64_t next = i + 1;
    if (c.trigger != -1 &&
        ((next - static_cast<std::uint64_t>(c.trigger)) & kMask) >= kScopeWindowLength) {
        c.display_start = static_cast<std::uint64_t>(c.trigger);
        c.trigger = -1;
    } else if (c.display_start == ((i + 2) & kMask)) {
        c.display_start = (i + 1025) & kMask;
    }
    c.index = next & kMask;
}

} // namespace

void push_scope_sample(OscBuffer& buffer, float x) {
    push_scope_block(buffer, &x, 1);
}

void push_scope_block(OscBuffer& buffer, const float* x, std::uint32_t count) {
    ScopeCursor c = load_cursor(buffer);
    for (std::uint32_t n = 0; n < count; ++n) {
        push_to(buffer, c, x[n]);
    }
    store_cursor(buffer, c);
}

namespace {

// Ring slots [first, first + count) set to x, in at most two runs.
void fill_ring(OscBuffer& buffer, std::uint64_t first, std::uint64_t count, float x) {
    while (count > 0) {
        const std::uint64_t run = std::min(count, kScopeRingLength - first);
        for (std::uint64_t i = first; i < first + run; ++i) {
            buffer.samples[i].store(x, relaxed);
        }
        first = 0;
        count -= run;
    }
}

// `count` pushes of the value just pushed: such a run can arm no trigger, so the cursor moves
// from one window decision to the next at once.
void repeat_last_push(OscBuffer& buffer, ScopeCursor& c, std::uint64_t count) {
    fill_ring(buffer, c.index, count, c.last);
    while (count > 0) {
        // Pushes until the pending trigger completes its window, and until the write position
        // reaches the displayed window's start.
        const std::uint64_t to_trigger =
            c.trigger == -1
                ? count
                : kScopeWindowLength -
                      std::min<std::uint64_t>(
                          kScopeWindowLength,
                          (c.index + 1 - static_cast<std::uint64_t>(c.trigger)) & kMask);
        const std::uint64_t to_display = (c.display_start - c.index - 2) & kMask;
        const std::uint64_t skip = std::min({to_trigger, to_display, count});
        c.index = (c.index + skip) & kMask;
        count -= skip;
        if (count == 0) {
            return;
        }
        const std::uint64_t i = c.index;
        if (skip == to_trigger) {
            c.display_start = static_cast<std::uint64_t>(c.trigger);
            c.trigger = -1;
        } else {
            c.display_start = (i + 1025) & kMask;
        }
        c.index = (i + 1) & kMask;
        --count;
    }
}

} // namespace

void push_scope_samples(OscBuffer& buffer, float x, std::uint32_t count) {
    if (count == 0) {
        return;
    }
    ScopeCursor c = load_cursor(buffer);
    push_to(buffer, c, x);
    repeat_last_push(buffer, c, count - 1);
    store_cursor(buffer, c);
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
