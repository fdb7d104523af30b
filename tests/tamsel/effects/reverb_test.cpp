/*
 * Runs the reverb on impulses and noise to check its buffer sizes, pre-delay, decay, stereo width
 * and reset. impulse_response drives a state sample by sample with fixed settings, and energy sums
 * a stretch of what comes out. A ReverbState carries its ringing from call to call, so the
 * comparisons start from new or copied states. Samples are compared for exact equality, so even a
 * rounding difference between the single-sample and block paths fails here.
 */
#include "tamsel/src/effects/reverb.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tamsel {
namespace {

// Feeds 1 to the left input on the first sample and zeros after it. The state belongs to the
// caller and is left ringing, which the reset test relies on.
std::vector<StereoSample> impulse_response(ReverbState& state, std::size_t samples,
                                           float width = 0.8f) {
    std::vector<StereoSample> out;
    for (std::size_t i = 0; i < samples; ++i) {
        const float x = i == 0 ? 1.0f : 0.0f;
        out.push_back(process_reverb(state, x, 0.0f, 0.6f, 0.5f, width));
    }
    return out;
}

double energy(const std::vector<StereoSample>& out, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(out[i].left) * out[i].left + double(out[i].right) * out[i].right;
    }
    return sum;
}

TEST(Reverb, BuffersScaleWithTheSampleRate) {
    const ReverbState state = new_reverb(48000.0f);
    EXPECT_EQ(state.combs_l[0].rings.length(0), 1214u);
    EXPECT_EQ(state.combs_r[0].rings.length(0), 1239u); // trunc(1139 * 48000 / 44100)
    EXPECT_EQ(state.allpasses_r.length(3), 269u);
    // 0.25 s at 48000 Hz is 12000 samples; the ring has one slot more.
    EXPECT_EQ(state.predelay.size(), 12001u);
}

TEST(Reverb, PredelayIsLimited) {
    struct Case {
        float seconds;
        std::size_t samples;
    };
    // The limit is 0.25 s, or 11025 samples at 44100 Hz, so 0.3 s (13230 samples) is cut to it,
    // while negative and NaN times become 0.
    const Case cases[] = {{0.25f, 11025}, {0.3f, 11025},      {0.0f, 0},
                          {-1.0f, 0},     {std::nanf(""), 0}, {0.01f, 441}};
    ReverbState state = new_reverb(44100.0f);
    for (const Case& c : cases) {
        set_reverb_predelay(state, c.seconds);
        EXPECT_EQ(state.predelay_samples, c.samples) << c.seconds;
    }
}

TEST(Reverb, TailDecays) {
    ReverbState state = new_reverb(48000.0f);
    const auto out = impulse_response(state, 48000 * 3);
    const std::size_t window = 12000;
    double previous = energy(out, 2000, 2000 + window);
    EXPECT_GT(previous, 0.0);
    // Windows start at 2000, 14000 and so on up to 122000. Each must be strictly quieter than the
    // one before, so a tail that reached exact silence early would fail too.
    for (std::size_t start = 2000 + window; start + window <= out.size(); start += window) {
        const double current = energy(out, start, start + window);
        EXPECT_LT(current, previous) << start;
        previous = current;
    }
}

TEST(Reverb, PredelayShiftsTheResponse) {
    ReverbState plain = new_reverb(48000.0f);
    ReverbState delayed = new_reverb(48000.0f);
    set_reverb_predelay(delayed, 0.05f);
    ASSERT_EQ(delayed.predelay_samples, 2400u);
    const auto a = impulse_response(plain, 6000);
    const auto b = impulse_response(delayed, 6000 + 2400);
    for (std::size_t i = 0; i < 2400; ++i) {
        ASSERT_EQ(b[i].left, 0.0f);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(b[i + 2400].left, a[i].left) << i;
        ASSERT_EQ(b[i + 2400].right, a[i].right) << i;
    }
}

// Spans give what sample by sample gives, with pre-delays from one sample to the whole ring and
// across the ring's wrap.
TEST(Reverb, SpansThroughThePredelayGiveWhatSampleBySampleGives) {
    for (const float seconds : {1.0f / 48000.0f, 3.0f / 48000.0f, 0.02f, 0.25f}) {
        ReverbState whole = new_reverb(48000.0f);
        set_reverb_predelay(whole, seconds);
        // Copied once the pre-delay is set, so both states start alike.
        ReverbState single = whole;
        std::uint32_t seed = 5;
        std::vector<float> left(15000);
        std::vector<float> right(left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly, so the values lie in [-0.5,
            // 0.5).
            left[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            right[i] = i % 3 == 0 ? 0.25f : -left[i];
        }
        std::vector<StereoSample> expected;
        // Has to run before the blocks, which overwrite left and right in place.
        for (std::size_t i = 0; i < left.size(); ++i) {
            expected.push_back(process_reverb(single, left[i], right[i], 0.6f, 0.5f, 0.8f));
        }
        // first moves by the old span before span changes: 1, 8, 15 and so on to 64, then 7, with
        // 70 the longest. A span longer than a pre-delay of 1 or 3 samples must delay input that
        // arrives within that same span.
        for (std::size_t first = 0, span = 1; first < left.size();
             first += span, span = span % 64 + 7) {
            const auto n = static_cast<std::uint32_t>(std::min(span, left.size() - first));
            process_reverb_block(whole, left.data() + first, right.data() + first, n, 0.6f, 0.5f,
                                 0.8f);
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(left[i], expected[i].left) << seconds << " " << i;
            ASSERT_EQ(right[i], expected[i].right) << seconds << " " << i;
        }
    }
}

TEST(Reverb, WidthZeroIsMono) {
    ReverbState state = new_reverb(48000.0f);
    const auto out = impulse_response(state, 6000, 0.0f);
    // Without this check, two silent channels would pass as mono.
    EXPECT_GT(energy(out, 0, out.size()), 0.0);
    for (const StereoSample& s : out) {
        ASSERT_EQ(s.left, s.right);
    }
}

TEST(Reverb, ResetSilencesAtOnce) {
    ReverbState state = new_reverb(48000.0f);
    set_reverb_predelay(state, 0.02f);
    impulse_response(state, 5000);
    reset_reverb(state);
    EXPECT_EQ(state.predelay_samples, 960u);
    // Enough samples to go right round the 12001-slot pre-delay ring, so anything left in it would
    // come out.
    for (int i = 0; i < 20000; ++i) {
        const StereoSample s = process_reverb(state, 0.0f, 0.0f, 0.6f, 0.5f, 0.8f);
        ASSERT_EQ(s.left, 0.0f);
        ASSERT_EQ(s.right, 0.0f);
    }
}

} // namespace
} // namespace tamsel
