#include "src/lib/envelope.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace vorlane {
namespace {

constexpr float kRate = 48000.0f;

// One sample of the envelope in a lane of its own.
void tick_envelope(EnvelopeState& env, bool gate_off, const EnvelopeTimes& t, float rate) {
    Lanes level{};
    LaneBits stage{};
    level[0] = env.level;
    stage[0] = static_cast<std::int32_t>(env.stage);
    const LaneBits first_lane{-1};
    tick_envelope_lanes(level, stage, gate_off ? first_lane : LaneBits{}, first_lane,
                        envelope_steps(t, rate));
    env.level = level[0];
    env.stage = static_cast<EnvelopeStage>(stage[0]);
}

// Ticks until the stage leaves `stage`; returns the number of ticks taken.
int ticks_while(EnvelopeState& env, EnvelopeStage stage, bool gate_off, const EnvelopeTimes& t) {
    int n = 0;
    while (env.stage == stage && n < 10'000'000) {
        tick_envelope(env, gate_off, t, kRate);
        ++n;
    }
    return n;
}

TEST(Envelope, ZeroAttackActsAsOneTenthOfAMillisecond) {
    EnvelopeState env{0.0f, EnvelopeStage::Attack};
    const EnvelopeTimes t{0.0f, 0.4f, 0.6f, 0.6f};
    tick_envelope(env, false, t, kRate);
    EXPECT_FLOAT_EQ(env.level, 1.0f / (0.0001f * kRate));
    EXPECT_EQ(ticks_while(env, EnvelopeStage::Attack, false, t), 4);
    EXPECT_EQ(env.level, 1.0f);
    EXPECT_EQ(env.stage, EnvelopeStage::Decay);
}

TEST(Envelope, StageTimings) {
    struct Case {
        EnvelopeTimes times;
        float start_level;
        EnvelopeStage stage;
        bool gate_off;
        int expected_ticks;
    };
    const Case cases[] = {
        // Attack rises at the full-scale rate from where it stands.
        {{0.1f, 0.4f, 0.6f, 0.6f}, 0.0f, EnvelopeStage::Attack, false, 4800},
        {{0.1f, 0.4f, 0.6f, 0.6f}, 0.5f, EnvelopeStage::Attack, false, 2400},
        // Decay takes its whole time from 1 to the sustain level.
        {{0.1f, 0.25f, 0.6f, 0.6f}, 1.0f, EnvelopeStage::Decay, false, 12000},
        // Sustain 1: the decay ends on its first sample.
        {{0.1f, 0.25f, 1.0f, 0.6f}, 1.0f, EnvelopeStage::Decay, false, 1},
        // Release falls at the full-scale rate: from 0.6 with release 1 s, 0.6 s.
        {{0.1f, 0.25f, 0.6f, 1.0f}, 0.6f, EnvelopeStage::Release, true, 28800},
    };
    for (const Case& c : cases) {
        EnvelopeState env{c.start_level, c.stage};
        const int n = ticks_while(env, c.stage, c.gate_off, c.times);
        // Single-precision accumulation drifts by a few samples over long segments.
        EXPECT_NEAR(n, c.expected_ticks, 2 + c.expected_ticks / 2000)
            << static_cast<int>(c.stage) << " " << c.start_level;
    }
}

TEST(Envelope, GateOffReleasesInTheSameSample) {
    EnvelopeState env{0.5f, EnvelopeStage::Attack};
    const EnvelopeTimes t{0.1f, 0.4f, 0.6f, 1.0f};
    tick_envelope(env, true, t, kRate);
    EXPECT_EQ(env.stage, EnvelopeStage::Release);
    EXPECT_FLOAT_EQ(env.level, 0.5f - 1.0f / kRate);
    EXPECT_NEAR(ticks_while(env, EnvelopeStage::Release, true, t) + 1, 24000, 2);
    EXPECT_EQ(env.level, 0.0f);
    EXPECT_EQ(env.stage, EnvelopeStage::Idle);
    tick_envelope(env, true, t, kRate);
    EXPECT_EQ(env.stage, EnvelopeStage::Idle);
}

TEST(Envelope, SustainOutsideItsRangeIsClamped) {
    EnvelopeState env{1.0f, EnvelopeStage::Decay};
    tick_envelope(env, false, {0.1f, 0.1f, 7.0f, 0.1f}, kRate);
    EXPECT_EQ(env.level, 1.0f);
    EXPECT_EQ(env.stage, EnvelopeStage::Sustain);
    tick_envelope(env, false, {0.1f, 0.1f, -3.0f, 0.1f}, kRate);
    EXPECT_EQ(env.level, 0.0f);
}

} // namespace
} // namespace vorlane
