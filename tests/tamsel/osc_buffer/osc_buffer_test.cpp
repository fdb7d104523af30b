/*
 * Checks the scope's ring of 2048 samples and the 1024-sample window shown from it. Pushing a
 * sample advances the ring and may arm a trigger on a rising edge; once a full window has followed
 * that edge, display_start moves to it and pending_trigger returns to -1. Without an edge the
 * window moves on by itself. The bulk pushes must leave exactly the state that single pushes
 * leave, so expect_same_scope compares every field that later pushes depend on.
 */
#include "tamsel/src/osc_buffer/osc_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace tamsel {
namespace {

void push_n(OscBuffer& b, int n, float x) {
    for (int k = 0; k < n; ++k) {
        push_scope_sample(b, x);
    }
}

TEST(OscBuffer, SilenceFreeRunsOneWindowAtATime) {
    auto b = new_osc_buffer();
    push_n(*b, 2046, 0.0f);
    EXPECT_EQ(b->display_start.load(), 0u);
    push_scope_sample(*b, 0.0f); // writes 2046, two short of index 0
    // This is index 1023, so the window runs from 1023 to 2046 and ends on the newest sample.
    EXPECT_EQ(b->display_start.load(), (2046u + 1025u) % 2048u);
    EXPECT_EQ(b->pending_trigger.load(), -1);
}

TEST(OscBuffer, ArmsOnlyAboveTheLevelAfterANonPositiveSample) {
    auto b = new_osc_buffer();
    push_scope_sample(*b, 0.01f);
    EXPECT_EQ(b->pending_trigger.load(), -1) << "exactly 0.01 does not arm";
    push_scope_sample(*b, 0.0f);
    push_scope_sample(*b, 0.5f);
    EXPECT_EQ(b->pending_trigger.load(), 2);
    // The window from index 2 is full at index 1025, after 1023 of these pushes; the other 477
    // must not move it.
    push_n(*b, 1500, 0.5f);
    EXPECT_EQ(b->display_start.load(), 2u);
    push_n(*b, 1500, 0.5f);
    EXPECT_EQ(b->pending_trigger.load(), -1) << "a constant level arms once";

    auto n = new_osc_buffer();
    // NaN <= 0 is false, so the 0.5 that follows does not count as a rise.
    push_scope_sample(*n, std::numeric_limits<float>::quiet_NaN());
    push_scope_sample(*n, 0.5f);
    EXPECT_EQ(n->pending_trigger.load(), -1) << "a NaN last sample prevents arming";
}

TEST(OscBuffer, TriggerCompletesAcrossTheRingWrap) {
    auto b = new_osc_buffer();
    push_n(*b, 2040, -0.5f);
    push_scope_sample(*b, 0.5f); // index 2040 arms
    EXPECT_EQ(b->pending_trigger.load(), 2040);
    // Seven samples fill indices 2041 to 2047 and the other 1015 fill 0 to 1014, one short of a
    // window.
    push_n(*b, 1022, 0.2f); // up to index 1014
    EXPECT_EQ(b->pending_trigger.load(), 2040);
    push_scope_sample(*b, 0.3f); // index 1015 completes the window
    EXPECT_EQ(b->pending_trigger.load(), -1);
    EXPECT_EQ(b->display_start.load(), 2040u);
    const auto window = read_scope_window(*b);
    EXPECT_EQ(window[0], 0.5f);
    EXPECT_EQ(window[8], 0.2f) << "continues at ring index 0";
    EXPECT_EQ(window[1023], 0.3f);
}

// last_sample matters although it is not displayed, since it decides whether the next push arms.
void expect_same_scope(const OscBuffer& a, const OscBuffer& b) {
    EXPECT_EQ(read_scope_window(a), read_scope_window(b));
    EXPECT_EQ(a.write_index.load(), b.write_index.load());
    EXPECT_EQ(a.display_start.load(), b.display_start.load());
    EXPECT_EQ(a.pending_trigger.load(), b.pending_trigger.load());
    EXPECT_EQ(a.last_sample.load(), b.last_sample.load());
    for (std::size_t i = 0; i < kScopeRingLength; ++i) {
        ASSERT_EQ(a.samples[i].load(), b.samples[i].load()) << i;
    }
}

// A run of one value pushed at once leaves the ring, window and trigger search as the same run
// pushed sample by sample: with an edge armed before it, across the wrap, and on silence.
TEST(OscBuffer, ARunPushedAtOnceIsThatManyPushes) {
    for (const float value : {0.0f, 0.5f, -0.25f}) {
        // The signal rises at sample 2820, and each lead stops less than a window later, so the
        // run starts with a trigger still waiting.
        for (const int lead : {3000, 3333, 3701}) {
            const auto one_by_one = new_osc_buffer();
            const auto at_once = new_osc_buffer();
            for (int k = 0; k < lead; ++k) {
                const float x = k % 700 < 20 ? -0.1f : 0.3f;
                push_scope_sample(*one_by_one, x);
                push_scope_sample(*at_once, x);
            }
            // State carries over from run to run. 7000 goes round the ring more than three times,
            // 0 must change nothing, and 2049 is one more than the ring holds.
            for (const std::uint32_t run : {1u, 500u, 7000u, 0u, 3u, 1023u, 2049u}) {
                for (std::uint32_t k = 0; k < run; ++k) {
                    push_scope_sample(*one_by_one, value);
                }
                push_scope_samples(*at_once, value, run);
                expect_same_scope(*at_once, *one_by_one);
            }
        }
    }
}

// Blocks of samples pushed at once leave what the same samples pushed one by one leave: edges
// armed and completed inside a block and across the ring's wrap.
TEST(OscBuffer, ABlockPushedAtOnceIsItsSamplesInTurn) {
    std::vector<float> signal(9000);
    for (std::size_t k = 0; k < signal.size(); ++k) {
        // The ramp returns to 0 every 53 samples, but its next step is exactly 0.01, which does
        // not arm. Edges therefore come only from the end of a -0.2 stretch, the first at sample
        // 40 with value 0.4.
        signal[k] = k % 617 < 40 ? -0.2f : 0.01f * static_cast<float>(k % 53);
    }
    for (const std::uint32_t block : {1u, 31u, 32u, 700u}) {
        const auto one_by_one = new_osc_buffer();
        const auto in_blocks = new_osc_buffer();
        for (std::uint32_t first = 0; first < signal.size(); first += block) {
            const auto count = std::min<std::uint32_t>(block, signal.size() - first);
            for (std::uint32_t k = first; k < first + count; ++k) {
                push_scope_sample(*one_by_one, signal[k]);
            }
            push_scope_block(*in_blocks, signal.data() + first, count);
            expect_same_scope(*in_blocks, *one_by_one);
        }
    }
}

} // namespace
} // namespace tamsel
