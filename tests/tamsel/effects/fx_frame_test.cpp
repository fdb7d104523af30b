/*
 * Checks how effect parameters become the plain settings record for one step. Parameters are built
 * from a record and changed with set_plain; next_fx_settings then advances them and returns the
 * new values, while step_fx_settings updates an existing record for the effects chosen by a bit
 * mask. Tempo is passed on each call and sets the chorus and flanger rates and the delay time when
 * their sync is on.
 */
#include "tamsel/src/effects/fx_frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamsel {
namespace {

TEST(FxFrame, DefaultParametersGiveTheDefaultRecord) {
    FxParams params = new_fx_params(default_fx_settings);
    EXPECT_EQ(next_fx_settings(params, 120.0f), default_fx_settings);
}

// Stepping one effect refreshes its fields (sync applied) and leaves every other field as it was.
TEST(FxFrame, SteppingOneEffectTouchesOnlyItsFields) {
    struct Case {
        EffectKind effect;
        float FxSettings::*field;
        void (*set)(FxParams&);
        float expected;
    };
    const Case cases[] = {
        {EffectKind::Delay, &FxSettings::delay_time,
         [](FxParams& p) { p.delay.sync.set_plain(static_cast<int>(SyncDivision::Quarter)); },
         0.5f},
        {EffectKind::Chorus, &FxSettings::chorus_rate,
         [](FxParams& p) { p.chorus.sync.set_plain(static_cast<int>(SyncDivision::Eighth)); },
         4.0f},
        {EffectKind::Eq, &FxSettings::eq_mix, [](FxParams& p) { p.eq.mix.set_plain(0.25f); },
         0.25f},
        {EffectKind::Filter, &FxSettings::fxfilter_res,
         [](FxParams& p) { p.filter.resonance.set_plain(0.75f); }, 0.75f},
    };
    for (const Case& c : cases) {
        FxParams params = new_fx_params(default_fx_settings);
        c.set(params);
        params.reverb.mix.set_plain(0.9f); // another effect's change, not stepped
        FxSettings s = default_fx_settings;
        step_fx_settings(s, params, 120.0f, 1u << effect_index(c.effect));
        FxSettings expected = default_fx_settings;
        expected.*c.field = c.expected;
        // Comparing the whole record catches the pending reverb change if it leaks through the
        // mask.
        EXPECT_EQ(s, expected) << effect_index(c.effect);
    }
}

TEST(FxFrame, TempoSyncLocksRatesAndDelayTime) {
    struct Case {
        float tempo;
        SyncDivision division;
        float chorus_rate;
        float delay_time;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A quarter lasts 60 / tempo seconds, so 120 gives 0.5 s and a rate of 2 Hz. Only the delay is
    // held to 0.02 to 2 s: four bars at 120 last 8 s, giving 0.125 Hz but a 2 s delay. A NaN or
    // infinite tempo counts as 120.
    const Case cases[] = {
        {120.0f, SyncDivision::Quarter, 2.0f, 0.5f},
        {90.0f, SyncDivision::Quarter, 1.5f, 0.6666667f},
        {120.0f, SyncDivision::Eighth, 4.0f, 0.25f},
        {90.0f, SyncDivision::Eighth, 3.0f, 0.33333334f},
        {120.0f, SyncDivision::QuarterTriplet, 3.0f, 0.33333334f},
        {90.0f, SyncDivision::EighthDotted, 2.0f, 0.5f},
        {90.0f, SyncDivision::ThirtySecond, 12.0f, 0.083333336f},
        {120.0f, SyncDivision::Bars4, 0.125f, 2.0f},
        {0.0f, SyncDivision::Quarter, 0.0f, 2.0f},
        {-60.0f, SyncDivision::Quarter, -1.0f, 2.0f},
        {1e9f, SyncDivision::Quarter, 1.6666666e7f, 0.02f},
        {nan, SyncDivision::Quarter, 2.0f, 0.5f},
        {inf, SyncDivision::Eighth, 4.0f, 0.25f},
    };
    for (const Case& c : cases) {
        FxParams params = new_fx_params(default_fx_settings);
        const auto index = static_cast<std::int32_t>(c.division);
        params.chorus.sync.set_plain(index);
        params.flanger.sync.set_plain(index);
        params.delay.sync.set_plain(index);
        const FxSettings s = next_fx_settings(params, c.tempo);
        EXPECT_FLOAT_EQ(s.chorus_rate, c.chorus_rate) << c.tempo << " " << index;
        EXPECT_FLOAT_EQ(s.flanger_rate, c.chorus_rate) << c.tempo << " " << index;
        EXPECT_FLOAT_EQ(s.delay_time, c.delay_time) << c.tempo << " " << index;
    }
}

TEST(FxFrame, SyncOffKeepsTheFreeValues) {
    FxParams params = new_fx_params(default_fx_settings);
    params.delay.time.set_plain(1.25f);
    params.chorus.rate.set_plain(3.0f);
    // An empty result means sync is off, and the delay then keeps its own time parameter.
    EXPECT_FALSE(synced_delay_time(params.delay, 120.0f).has_value());
    const FxSettings s = next_fx_settings(params, 90.0f);
    EXPECT_FLOAT_EQ(s.delay_time, 1.25f);
    EXPECT_FLOAT_EQ(s.chorus_rate, 3.0f);
    EXPECT_FLOAT_EQ(s.flanger_rate, default_fx_settings.flanger_rate);
}

TEST(FxFrame, DelayTimeGlidesOverFiftyMilliseconds) {
    FxParams params = new_fx_params(default_fx_settings);
    // Activation comes before set_plain so that the change glides; in the tests above, parameters
    // never activated show their new value on the first step.
    params.delay.time.activate(48000.0f);
    params.reverb.mix.activate(48000.0f);
    params.delay.time.set_plain(1.3f);
    params.reverb.mix.set_plain(1.0f);
    FxSettings s;
    for (int i = 1; i <= 2400; ++i) {
        s = next_fx_settings(params, 120.0f);
        if (i == 960) {
            EXPECT_EQ(s.reverb_mix, 1.0f); // 20 ms
        }
        if (i == 1200) {
            // Halfway through the 2400 steps a straight glide stands midway, at 0.8 between about
            // 0.3 and 1.3.
            EXPECT_NEAR(s.delay_time, 0.8f, 1e-3f);
        }
        if (i < 2400) {
            // Arriving early fails here, and the exact check after the loop demands that the last
            // step lands on the target.
            ASSERT_LT(s.delay_time, 1.3f) << i;
        }
    }
    EXPECT_EQ(s.delay_time, 1.3f);
}

} // namespace
} // namespace tamsel
