/*
 * Checks the equaliser by comparing independent routes: signals run through the processing calls,
 * the response function asked about the same settings, and a plain sample-by-sample filter.
 * Settings start from the defaults, where no stage is present, and a test changes the fields it
 * needs. Filter memories live in the EqState passed to each call, so a state carries its history
 * from one call to the next. Stages 0 to 4 belong to low cut, low gain, mid gain, high gain and
 * high cut, and run in that order.
 */
#include "tamsel/src/effects/eq.hpp"
#include "tamsel/src/effects/finite_math.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tamsel {
namespace {

constexpr float rate = 48000.0f;

// The rate goes into the state because neither process_eq nor update_eq_stages takes one as an
// argument.
EqState new_eq(float sample_rate = rate) {
    EqState state;
    state.sample_rate = sample_rate;
    return state;
}

// Gain in dB of a sine after the filters have settled, from the RMS of input and output.
float measured_gain_db(const EqSettings& settings, float freq) {
    EqState state = new_eq();
    // The phase is step times the index, in double, so no rounding error builds up over the 72000
    // samples.
    const double step = 2.0 * std::numbers::pi * freq / rate;
    // Half a second lets the start-up transient die away. The second measured after it holds whole
    // cycles of any whole-number frequency, so no partial cycle biases the power.
    const int settle = 24000;
    const int measure = 48000;
    double in_power = 0.0;
    double out_power = 0.0;
    for (int i = 0; i < settle + measure; ++i) {
        const float x = static_cast<float>(0.25 * std::sin(step * i));
        float left = x;
        float right = x;
        process_eq(state, settings, left, right);
        if (i >= settle) {
            in_power += double(x) * x;
            out_power += double(left) * left;
        }
    }
    // Both sums cover the same samples, so their ratio needs no division by the count. Half the
    // amplitude gives a ratio of 0.25, or about -6.02 dB.
    return static_cast<float>(10.0 * std::log10(out_power / in_power));
}

EqSettings every_stage() {
    EqSettings s = default_eq_settings;
    s.eq_low_cut = 60.0f;
    s.eq_low_freq = 150.0f;
    s.eq_low_gain = 6.0f;
    s.eq_mid_freq = 1200.0f;
    s.eq_mid_gain = -9.0f;
    s.eq_mid_q = 2.0f;
    s.eq_high_freq = 5000.0f;
    s.eq_high_gain = 4.5f;
    s.eq_high_cut = 14000.0f;
    return s;
}

TEST(Eq, ProcessedGainMatchesTheResponse) {
    const EqSettings settings = every_stage();
    // The points reach below the 60 Hz low cut, onto the 1200 Hz peak and above the 14000 Hz high
    // cut.
    for (float freq : {40.0f, 100.0f, 300.0f, 1200.0f, 3000.0f, 8000.0f, 16000.0f}) {
        EXPECT_NEAR(measured_gain_db(settings, freq), eq_response_db(settings, freq, rate), 0.1f)
            << freq;
    }
}

TEST(Eq, DefaultSettingsPassTheSignalUnchanged) {
    EqState state = new_eq();
    for (int i = 0; i < 1000; ++i) {
        const float x = std::sin(0.01f * static_cast<float>(i));
        float left = x;
        float right = -x;
        process_eq(state, default_eq_settings, left, right);
        // The comparison is exact, so a near-unity filter that rounded a single sample differently
        // would fail. Opposite signs in the two channels also expose a swap.
        ASSERT_EQ(left, x);
        ASSERT_EQ(right, -x);
    }
    for (float freq : {20.0f, 1000.0f, 20000.0f}) {
        EXPECT_EQ(eq_response_db(default_eq_settings, freq, rate), 0.0f);
    }
}

TEST(Eq, StagesArePresentOnlyWhereTheirThresholdsSay) {
    struct Case {
        float EqSettings::*field;
        float value;
        std::size_t stage;
        bool present;
    };
    // The limits themselves count as absent: a cut at 20 or 20000 Hz, or a gain of 0.01 dB. Gains
    // are judged by magnitude, so -0.011 is present just as 0.011 is.
    const Case cases[] = {
        {&EqSettings::eq_low_cut, 20.0f, 0, false},
        {&EqSettings::eq_low_cut, 20.5f, 0, true},
        {&EqSettings::eq_low_gain, 0.01f, 1, false},
        {&EqSettings::eq_low_gain, -0.011f, 1, true},
        {&EqSettings::eq_mid_gain, -0.01f, 2, false},
        {&EqSettings::eq_mid_gain, 0.011f, 2, true},
        {&EqSettings::eq_high_gain, 0.01f, 3, false},
        {&EqSettings::eq_high_gain, 0.011f, 3, true},
        {&EqSettings::eq_high_cut, 20000.0f, 4, false},
        {&EqSettings::eq_high_cut, 19999.0f, 4, true},
    };
    for (const Case& c : cases) {
        EqSettings settings = default_eq_settings;
        settings.*c.field = c.value;
        EqState state = new_eq();
        update_eq_stages(state, settings);
        for (std::size_t stage = 0; stage < eq_stage_count; ++stage) {
            // With a low cut of 20.5 only stage 0 may be active; with 20.0 all five must be
            // inactive.
            EXPECT_EQ(state.stages[stage].active, stage == c.stage && c.present)
                << c.value << " stage " << stage;
        }
        // Even a high cut at 19999 Hz must leave some trace at 20 Hz, while an absent stage
        // contributes exactly nothing.
        EXPECT_EQ(eq_response_db(settings, 20.0f, rate) != 0.0f, c.present) << c.value;
    }
}

TEST(Eq, StageKeepsItsMemoriesWhileItStaysPresent) {
    EqSettings settings = default_eq_settings;
    settings.eq_mid_gain = 3.0f;
    EqState state = new_eq();
    // Settings are captured by reference, so the edits below take effect in the next feed.
    auto feed = [&](int samples) {
        for (int i = 0; i < samples; ++i) {
            float left = std::sin(0.13f * static_cast<float>(i));
            float right = left;
            process_eq(state, settings, left, right);
        }
    };
    const EqStage& peak = state.stages[2];
    feed(100);
    const BiquadMemory before = peak.left;
    // Were the memory still zero here, keeping it and clearing it would look the same.
    ASSERT_NE(before.s1, 0.0f);

    settings.eq_mid_gain = 4.0f;
    update_eq_stages(state, settings);
    EXPECT_EQ(peak.left.s1, before.s1);
    EXPECT_EQ(peak.left.s2, before.s2);

    settings.eq_mid_gain = 0.0f;
    // No explicit update is needed here, since process_eq itself brings the stages in line with
    // the settings.
    feed(10);
    EXPECT_FALSE(peak.active);
    settings.eq_mid_gain = 3.0f;
    // Only the update runs, with no sample after it, so the zeros below show cleared memories and
    // not the result of filtering.
    update_eq_stages(state, settings);
    EXPECT_TRUE(peak.active);
    EXPECT_EQ(peak.left.s1, 0.0f);
    EXPECT_EQ(peak.right.s2, 0.0f);
}

// One channel of a stage, sample by sample: the transposed form the spans must give.
float biquad(const BiquadCoefficients& c, BiquadMemory& m, float x) {
    const float y = c.b0 * x + m.s1;
    // Uses the old s2, so it must come before s2 is overwritten on the next line.
    m.s1 = settle_to_zero(c.b1 * x - c.a1 * y + m.s2);
    m.s2 = settle_to_zero(c.b2 * x - c.a2 * y);
    return y;
}

// Spans of many lengths with one to five stages present, stages sharing vectors or not, each
// channel through the present stages in order as the sample-by-sample form gives it.
TEST(Eq, SpansGiveWhatTheStagesGiveSampleBySample) {
    const EqSettings all = every_stage();
    for (const std::size_t present : {1u, 2u, 3u, 5u}) {
        EqSettings settings = default_eq_settings;
        // Stages are added out of order: 4 alone, then 0 and 4, then 0, 2 and 4, then all five.
        // The smaller sets therefore have gaps that the block code must skip.
        settings.eq_high_cut = present >= 1 ? all.eq_high_cut : settings.eq_high_cut;
        settings.eq_low_cut = present >= 2 ? all.eq_low_cut : settings.eq_low_cut;
        settings.eq_mid_gain = present >= 3 ? all.eq_mid_gain : settings.eq_mid_gain;
        if (present == 5) {
            settings = all;
        }
        EqState state = new_eq();
        update_eq_stages(state, settings);
        // Copied after the update, when the active flags and coefficients are set, and before any
        // audio has changed the memories.
        std::array<EqStage, eq_stage_count> reference = state.stages;
        std::vector<float> left;
        std::vector<float> right;
        // The step adds the finished span to done before choosing the next, giving lengths 1, 2,
        // 4, 8 and so on up to 64, then 31, and never more than 97.
        for (std::uint32_t span = 1, done = 0; done < 3000; done += span, span = 1 + done % 97) {
            left.resize(span);
            right.resize(span);
            std::vector<float> expected_l(span);
            std::vector<float> expected_r(span);
            for (std::uint32_t n = 0; n < span; ++n) {
                left[n] = std::sin(0.07f * static_cast<float>(done + n));
                // The right channel falls silent halfway, so its memories decay while the left
                // channel keeps running.
                right[n] = done + n < 1500 ? -0.5f * left[n] : 0.0f;
                expected_l[n] = left[n];
                expected_r[n] = right[n];
                for (EqStage& stage : reference) {
                    if (stage.active) {
                        expected_l[n] = biquad(stage.coefficients, stage.left, expected_l[n]);
                        expected_r[n] = biquad(stage.coefficients, stage.right, expected_r[n]);
                    }
                }
            }
            // The block overwrites its input, which is why the expected samples are worked out
            // first.
            process_eq_block(state, settings, left.data(), right.data(), span);
            ASSERT_EQ(left, expected_l) << present << " stages at " << done;
            ASSERT_EQ(right, expected_r) << present << " stages at " << done;
        }
    }
}

TEST(Eq, ResetRestartsFromZero) {
    EqSettings settings = default_eq_settings;
    settings.eq_low_cut = 100.0f;
    EqState state = new_eq();
    float left = 1.0f;
    float right = 1.0f;
    process_eq(state, settings, left, right);
    reset_eq(state);
    EXPECT_FALSE(state.initialised);
    left = 0.0f;
    right = 0.0f;
    // With silent input, any memory left from the first sample would show up in the output.
    process_eq(state, settings, left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(state.stages[0].left.s1, 0.0f);
}

TEST(Eq, DesignLimits) {
    auto same = [](const BiquadCoefficients& a, const BiquadCoefficients& b) {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
    };
    // Values past a limit design the same filter as the limit itself: 0.05 acts as 0.1, 30000 Hz
    // as 23520 Hz, which is 0.49 of the rate, and 2 Hz as 10 Hz.
    EXPECT_TRUE(same(biquad_coefficients({EqBandKind::Peak, 1000.0f, 6.0f, 0.05f}, rate),
                     biquad_coefficients({EqBandKind::Peak, 1000.0f, 6.0f, 0.1f}, rate)));
    EXPECT_TRUE(same(biquad_coefficients({EqBandKind::HighShelf, 30000.0f, 6.0f, 1.0f}, rate),
                     biquad_coefficients({EqBandKind::HighShelf, 23520.0f, 6.0f, 1.0f}, rate)));
    EXPECT_TRUE(same(biquad_coefficients({EqBandKind::HighPass, 2.0f, 0.0f, 1.0f}, rate),
                     biquad_coefficients({EqBandKind::HighPass, 10.0f, 0.0f, 1.0f}, rate)));
}

TEST(Eq, ResponseOfAPeak) {
    EqSettings settings = default_eq_settings;
    settings.eq_mid_gain = 6.0f;
    // The mid frequency is not set here, so this relies on its default lying at or very near 1000
    // Hz.
    EXPECT_NEAR(eq_response_db(settings, 1000.0f, rate), 6.0f, 0.01f);
    EXPECT_NEAR(eq_response_db(settings, 50.0f, rate), 0.0f, 0.1f);
}

} // namespace
} // namespace tamsel
