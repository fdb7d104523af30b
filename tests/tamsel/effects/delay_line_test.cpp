#include "tamsel/src/effects/delay_line.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tamsel {
namespace {

struct EchoRun {
    std::vector<float> impulse;
    std::vector<float> silent;

    // What the impulse added on top of the line's own noise and tone.
    float added(std::size_t i) const { return impulse[i] - silent[i]; }

    float peak_added(std::size_t from, std::size_t to) const {
        float peak = 0.0f;
        for (std::size_t i = from; i < to && i < impulse.size(); ++i) {
            peak = std::fmax(peak, std::fabs(added(i)));
        }
        return peak;
    }
};

// The chain's character values; the silent twin has the same noise sequence, so any
// difference is the impulse's doing.
EchoRun run_impulse(float sample_rate, float time, float feedback, std::size_t samples) {
    DelayLine with_input = new_delay_line(sample_rate);
    DelayLine without = new_delay_line(sample_rate);
    EchoRun run;
    for (std::size_t i = 0; i < samples; ++i) {
        const float x = i == 0 ? 0.5f : 0.0f;
        run.impulse.push_back(
            process_delay_line(with_input, x, time, feedback, 1.0f, 1.5f, 0.002f, 0.001f));
        run.silent.push_back(
            process_delay_line(without, 0.0f, time, feedback, 1.0f, 1.5f, 0.002f, 0.001f));
    }
    return run;
}

// Sample 0 is the impulse's own dry rounding (x + (wet - x) with mix 1).
std::size_t first_added(const EchoRun& run) {
    for (std::size_t i = 1; i < run.impulse.size(); ++i) {
        if (run.added(i) != 0.0f) {
            return i;
        }
    }
    return run.impulse.size();
}

TEST(DelayLine, FirstEchoArrivesOneSampleAfterTheDelay) {
    struct Case {
        float sample_rate;
        float time;
        std::size_t arrival;
    };
    const Case cases[] = {
        {48000.0f, 0.3f, 14401},  {44100.0f, 0.25f, 11026}, {48000.0f, 0.0f, 49},
        {48000.0f, 2.5f, 120000}, {48000.0f, 3.0f, 120000}, {96000.0f, 0.02f, 1921},
    };
    for (const Case& c : cases) {
        const EchoRun run = run_impulse(c.sample_rate, c.time, 0.0f, c.arrival + 10);
        EXPECT_EQ(first_added(run), c.arrival) << c.time << " s at " << c.sample_rate;
    }
}

TEST(DelayLine, HoldsTwoAndAHalfSeconds) {
    EXPECT_EQ(new_delay_line(48000.0f).buffer.size(), 120000u);
    EXPECT_EQ(new_delay_line(44100.0f).buffer.size(), 110250u);
}

TEST(DelayLine, WithoutFeedbackTheEchoComesOnce) {
    const std::size_t period = 4801; // 0.1 s at 48 kHz, plus one
    const EchoRun run = run_impulse(48000.0f, 0.1f, 0.0f, 4 * period);
    const float echo = run.peak_added(period, period + 200);
    EXPECT_GT(echo, 1e-3f);
    EXPECT_LT(run.peak_added(2 * period - 100, 3 * period + 200), 1e-4f * echo);
}

TEST(DelayLine, EchoesDecayWithFeedback) {
    const std::size_t period = 4801;
    for (float feedback : {0.35f, 0.95f}) {
        const EchoRun run = run_impulse(48000.0f, 0.1f, feedback, 16 * period);
        float previous = run.peak_added(period, period + 400);
        for (std::size_t k = 2; k < 16; ++k) {
            const float peak = run.peak_added(k * period, k * period + 400);
            EXPECT_GT(peak, 0.0f) << feedback << " echo " << k;
            EXPECT_LT(peak, previous) << feedback << " echo " << k;
            previous = peak;
        }
    }
}

TEST(DelayLine, FeedbackIsLimited) {
    struct Case {
        float feedback;
        float acts_as;
    };
    for (const Case c : {Case{0.99f, 0.97f}, Case{-1.0f, -0.97f}}) {
        DelayLine a = new_delay_line(48000.0f);
        DelayLine b = new_delay_line(48000.0f);
        for (int i = 0; i < 5000; ++i) {
            const float x = i < 100 ? 0.8f : 0.0f;
            ASSERT_EQ(process_delay_line(a, x, 0.01f, c.feedback, 1.0f, 1.5f, 0.002f, 0.001f),
                      process_delay_line(b, x, 0.01f, c.acts_as, 1.0f, 1.5f, 0.002f, 0.001f));
        }
    }
}

TEST(DelayLine, SilentInputLeavesAFaintFloor) {
    DelayLine line = new_delay_line(48000.0f);
    float peak = 0.0f;
    for (int i = 0; i < 96000; ++i) {
        peak = std::fmax(peak, std::fabs(process_delay_line(line, 0.0f, 2.0f, 0.5f, 1.0f, 1.5f,
                                                            0.002f, 0.001f)));
    }
    EXPECT_GT(peak, 1e-4f);
    EXPECT_LT(peak, 0.01f);
}

TEST(DelayLine, ToneZeroAddsNothingButKeepsItsPhaseRunning) {
    DelayLine line = new_delay_line(48000.0f);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(process_delay_line(line, 0.0f, 2.0f, 0.5f, 1.0f, 1.5f, 0.0f, 0.0f), 0.0f);
    }
    // The tone sits at the corner rate r = 1000 Hz for a 2 s delay.
    EXPECT_NEAR(line.tone_phase, std::fmod(1000.0f * 1000.0f / 48000.0f, 1.0f), 1e-3f);
}

TEST(DelayLine, ResetSilencesButKeepsTheNoiseSequence) {
    DelayLine line = new_delay_line(48000.0f);
    for (int i = 0; i < 2000; ++i) {
        process_delay_line(line, 0.7f, 0.01f, 0.9f, 1.0f, 1.5f, 0.0f, 0.0f);
    }
    const std::uint32_t noise = line.noise_state;
    reset_delay_line(line);
    EXPECT_EQ(line.noise_state, noise);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(process_delay_line(line, 0.0f, 0.01f, 0.9f, 1.0f, 1.5f, 0.0f, 0.0f), 0.0f);
    }
}

// Feeds both the pair and two single lines; every output must agree bit for bit.
void run_pair_against_singles(DelayLine& left, DelayLine& right, DelayLine& mono_l,
                              DelayLine& mono_r) {
    for (int i = 0; i < 3000; ++i) {
        // A moving time retunes every sample; the tone is switched on and off.
        const float time = 0.01f + 1e-5f * static_cast<float>(i % 700);
        const float tone = i % 1000 < 500 ? 0.001f : 0.0f;
        const StereoSample x{i < 50 ? 0.6f : 0.0f, i % 3 == 0 ? -0.2f : 0.1f};
        const StereoSample out =
            process_delay_pair(left, right, x, time, 0.6f, 1.0f, 1.5f, 0.002f, tone);
        ASSERT_EQ(out.left,
                  process_delay_line(mono_l, x.left, time, 0.6f, 1.0f, 1.5f, 0.002f, tone));
        ASSERT_EQ(out.right,
                  process_delay_line(mono_r, x.right, time, 0.6f, 1.0f, 1.5f, 0.002f, tone));
    }
}

TEST(DelayLine, PairRunsEachChannelAsASingleLine) {
    // Lines in lockstep, and a right line whose noise and tone have gone their own way.
    for (const bool apart : {false, true}) {
        DelayLine left = new_delay_line(48000.0f);
        DelayLine right = new_delay_line(48000.0f);
        DelayLine mono_l = new_delay_line(48000.0f);
        DelayLine mono_r = new_delay_line(48000.0f);
        if (apart) {
            for (DelayLine* line : {&right, &mono_r}) {
                line->noise_state = 7u;
                line->tone_phase = 0.3f;
            }
        }
        run_pair_against_singles(left, right, mono_l, mono_r);
    }
}

// Spans of many lengths through the pair, at a rate low enough for the rings to wrap (under
// every span length's edge, up to a tap as long as the ring), with inputs loud enough for the
// saturation to leave its series: each channel as a single line.
TEST(DelayLine, PairSpansRunEachChannelAsASingleLine) {
    const float rate = 400.0f;
    DelayLine left = new_delay_line(rate);
    DelayLine right = new_delay_line(rate);
    right.noise_state = 7u;
    DelayLine mono_l = left;
    DelayLine mono_r = right;
    std::vector<float> l;
    std::vector<float> r;
    for (std::uint32_t span = 1, done = 0; done < 4000; done += span, span = 1 + done % 97) {
        const float time = std::array{0.3f, 1.7f, 2.5f}[span % 3];
        const float tone = span % 2 == 0 ? 0.001f : 0.0f;
        l.resize(span);
        r.resize(span);
        for (std::uint32_t n = 0; n < span; ++n) {
            l[n] = std::sin(0.05f * static_cast<float>(done + n)) * (done < 2000 ? 0.9f : 0.01f);
            r[n] = 0.5f * l[n];
        }
        std::vector<float> expected_l;
        std::vector<float> expected_r;
        for (std::uint32_t n = 0; n < span; ++n) {
            expected_l.push_back(
                process_delay_line(mono_l, l[n], time, 0.9f, 1.0f, 1.5f, 0.002f, tone));
            expected_r.push_back(
                process_delay_line(mono_r, r[n], time, 0.9f, 1.0f, 1.5f, 0.002f, tone));
        }
        process_delay_pair_block(left, right, l.data(), r.data(), span, time, 0.9f, 1.0f, 1.5f,
                                 0.002f, tone);
        ASSERT_EQ(l, expected_l) << done;
        ASSERT_EQ(r, expected_r) << done;
    }
}

TEST(DelayLine, ANewTimeRetunesOnTheVeryNextSample) {
    const float from = 0.01f;
    for (const float to : {0.02f, std::nextafter(from, 1.0f), 3.0f}) {
        DelayLine line = new_delay_line(48000.0f);
        for (int i = 0; i < 700; ++i) {
            process_delay_line(line, i < 20 ? 0.5f : 0.0f, from, 0.5f, 1.0f, 1.5f, 0.002f, 0.001f);
        }
        // The same state with nothing kept from the old time.
        DelayLine fresh = line;
        fresh.tuning = DelayTuning{};
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(process_delay_line(line, 0.1f, to, 0.5f, 1.0f, 1.5f, 0.002f, 0.001f),
                      process_delay_line(fresh, 0.1f, to, 0.5f, 1.0f, 1.5f, 0.002f, 0.001f))
                << to << " at " << i;
        }
    }
}

} // namespace
} // namespace tamsel
