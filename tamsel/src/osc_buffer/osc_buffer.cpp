#include "tamsel/src/osc_buffer/osc_buffer.hpp"

#include <algorithm>
#include <xmmintrin.h>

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

// How many pushes from the cursor on leave the window where it is, as long as no edge arms a
// trigger: up to the one that completes the pending trigger's window or that reaches the
// displayed window's start.
std::uint64_t pushes_before_decision(const ScopeCursor& c) {
    const std::uint64_t to_trigger =
        c.trigger == -1 ? kScopeRingLength
                        : kScopeWindowLength -
                              std::min<std::uint64_t>(
                                  kScopeWindowLength,
                                  (c.index + 1 - static_cast<std::uint64_t>(c.trigger)) & kMask);
    const std::uint64_t to_display = (c.display_start - c.index - 2) & kMask;
    return std::min(to_trigger, to_display);
}

// Ring slots [first, first + count) from x on, stepping `step` floats (0 repeats x[0]), in at
// most two runs.
void write_ring(OscBuffer& buffer, std::uint64_t first, std::uint64_t count, const float* x,
                std::size_t step) {
    while (count > 0) {
        const std::uint64_t run = std::min(count, kScopeRingLength - first);
        for (std::uint64_t i = first; i < first + run; ++i, x += step) {
            buffer.samples[i].store(*x, relaxed);
        }
        first = 0;
        count -= run;
    }
}

// The quiet pushes of x[0 .. count) written as one run.
void push_run(OscBuffer& buffer, ScopeCursor& c, const float* x, std::uint64_t count) {
    if (count > 0) {
        write_ring(buffer, c.index, count, x, 1);
        c.last = x[count - 1];
        c.index = (c.index + count) & kMask;
    }
}

// The first of x[0 .. count) that arms a trigger, the one before it being `before` for the
// first; count when none does. Four at a time: edges are rare.
std::uint32_t edge_at(float before, const float* x, std::uint32_t count) {
    if (count == 0 || (before <= 0.0f && x[0] > kTriggerLevel)) {
        return 0;
    }
    const __m128 level = _mm_set1_ps(kTriggerLevel);
    std::uint32_t k = 1;
    for (; k + 4 <= count; k += 4) {
        const __m128 arms = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(x + k - 1), _mm_setzero_ps()),
                                       _mm_cmpgt_ps(_mm_loadu_ps(x + k), level));
        if (const int mask = _mm_movemask_ps(arms); mask != 0) {
            return k + static_cast<std::uint32_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
    for (; k < count; ++k) {
        if (x[k - 1] <= 0.0f && x[k] > kTriggerLevel) {
            return k;
        }
    }
    return count;
}

} // namespace

void push_scope_sample(OscBuffer& buffer, float x) {
    ScopeCursor c = load_cursor(buffer);
    push_to(buffer, c, x);
    store_cursor(buffer, c);
}

void push_scope_block(OscBuffer& buffer, const float* x, std::uint32_t count) {
    ScopeCursor c = load_cursor(buffer);
    // Runs that change nothing but the ring go in at once; each push that arms, completes or
    // moves the window goes through push_to.
    for (std::uint32_t n = 0; n < count;) {
        auto quiet = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(count - n, pushes_before_decision(c)));
        if (c.trigger == -1) {
            quiet = edge_at(c.last, x + n, quiet);
        }
        push_run(buffer, c, x + n, quiet);
        n += quiet;
        if (n < count) {
            push_to(buffer, c, x[n]);
            ++n;
        }
    }
    store_cursor(buffer, c);
}

namespace {

// `count` pushes of the value just pushed: such a run can arm no trigger, so the cursor moves
// from one window decision to the next at once.
void repeat_last_push(OscBuffer& buffer, ScopeCursor& c, std::uint64_t count) {
    while (count > 0) {
        const std::uint64_t quiet = std::min(count, pushes_before_decision(c));
        write_ring(buffer, c.index, quiet, &c.last, 0);
        c.index = (c.index + quiet) & kMask;
        count -= quiet;
        if (count > 0) {
            push_to(buffer, c, c.last);
            --count;
        }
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
