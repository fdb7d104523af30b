/*
 * Runs the effects chain on tones, seeded noise and silence, and compares it with the dry input, a
 * twin chain or the effects called by hand. A test builds a chain for one sample rate, applies
 * order, flags and reverb predelay, then processes; a changed flag or mix takes effect in the
 * processing calls, which start, fade or stop effects and update the active flags and gains. Where
 * silent effects may be passed over, settle_silent_effects follows the configuration at the start
 * of a block. A census of the signal memories shows what long silence or extreme settings leave
 * behind.
 */
#include "platform/plugin/denormal_guard.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tamsel/src/effects/effects_chain.hpp"
#include "tamsel/src/effects/fx_frame.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/fx_settings_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tamsel {
namespace {

using vorlane::testing::every_eq_stage;
using vorlane::testing::every_mix;

constexpr float rate = 48000.0f;
constexpr EffectFlags all_on{true, true, true, true, true, true, true};
constexpr EffectFlags all_off{};

// Steps a linear congruential generator whose unsigned arithmetic wraps at 2^32, so a given seed
// repeats the same noise. The top 24 bits fit a float exactly and give values from -0.5 up to but
// not including 0.5: seed 1 becomes 1015568748, shifted 3967065, which returns about -0.2635.
float noise_sample(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
}

// An effect is inactive when its flag is off or its mix is 0, and both ways are covered. The
// comparison is exact because even a blend with no wet part in it could round the input.
TEST(EffectsChain, InactiveEffectsPassTheInputBitForBit) {
    struct Case {
        const char* name;
        EffectFlags enabled;
        FxSettings settings;
    };
    const EffectFlags defaults = new_effects_chain(rate).enabled;
    const Case cases[] = {
        {"defaults", defaults, default_fx_settings},
        {"all off at mix 1", all_off, every_mix(1.0f)},
        {"all off at mix 0.3", all_off, every_mix(0.3f)},
        {"all on at mix 0", all_on, every_mix(0.0f)},
    };
    for (const Case& c : cases) {
        EffectsChain chain = new_effects_chain(rate);
        apply_chain_configuration(chain, default_effect_order, c.enabled, 0.0f);
        std::uint32_t seed = 1;
        for (int i = 0; i < 4000; ++i) {
            // Drawn in two statements so that left takes the first number; as two arguments of one
            // call, their order would be unspecified.
            const float l = noise_sample(seed);
            const float r = noise_sample(seed);
            const StereoSample out = process_effects(chain, l, r, c.settings);
            ASSERT_EQ(out.left, l) << c.name;
            ASSERT_EQ(out.right, r) << c.name;
        }
        EXPECT_EQ(chain.active, all_off) << c.name;
    }
}

EffectFlags only(EffectKind kind) {
    EffectFlags flags{};
    flags[effect_index(kind)] = true;
    return flags;
}

// One effect at mix 0.5 on a 220 Hz tone, switched off at `switch_at`, beside a twin that stays
// on: while fading, the output's distance from the dry tone is the twin's times a gain that
// falls in a straight line from 1 to 0 over 10 ms, so there is no step.
TEST(EffectsChain, SwitchingOffFadesOverTenMillisecondsWithoutAStep) {
    const std::size_t switch_at = 20000;
    const std::size_t fade = 480; // 10 ms at 48 kHz
    const FxSettings settings = every_mix(0.5f);
    for (EffectKind kind : default_effect_order) {
        EffectsChain fading = new_effects_chain(rate);
        EffectsChain twin = new_effects_chain(rate);
        apply_chain_configuration(fading, default_effect_order, only(kind), 0.0f);
        // The twin is never reconfigured, so its output gives the effect at full gain for the same
        // input throughout the other chain's fade.
        apply_chain_configuration(twin, default_effect_order, only(kind), 0.0f);
        for (std::size_t i = 0; i < switch_at + fade + 100; ++i) {
            if (i == switch_at) {
                apply_chain_configuration(fading, default_effect_order, all_off, 0.0f);
            }
            // The step is 2 * pi * 220 / 48000 radians per sample.
            const float x = 0.5f * std::sin(0.0287979f * static_cast<float>(i));
            const float out = process_effects(fading, x, x, settings).left;
            const float on = process_effects(twin, x, x, settings).left;
            if (i < switch_at) {
                continue;
            }
            // Counts from 1 because the gain has already dropped once in the first sample after
            // the switch: k = 1 expects 479/480, k = 240 expects 0.5 and k = 480 expects 0. The
            // active flag must fall in that same sample, and the 100 samples after it must stay
            // dry.
            const std::size_t k = i - switch_at + 1;
            const float gain = std::fmax(1.0f - static_cast<float>(k) / fade, 0.0f);
            ASSERT_NEAR(out - x, gain * (on - x), 1e-5f) << int(kind) << " at " << k;
            ASSERT_EQ(fading.active[effect_index(kind)], k < fade) << int(kind) << " at " << k;
        }
    }
}

TEST(EffectsChain, SwitchingOnComesInAtFullGainWithAFreshState) {
    EffectsChain chain = new_effects_chain(rate);
    const FxSettings settings = every_mix(0.5f);
    apply_chain_configuration(chain, default_effect_order, only(EffectKind::Delay), 0.0f);
    // A marker planted after configuration but before any processing. Finding 0 there after one
    // sample shows that the start of the effect clears the line, and that applying the
    // configuration alone is not relied on to do it.
    chain.delay_l.buffer.samples[7] = 0.25f;
    process_effects(chain, 0.1f, 0.1f, settings);
    EXPECT_TRUE(chain.active[effect_index(EffectKind::Delay)]);
    EXPECT_EQ(chain.gains[effect_index(EffectKind::Delay)], 1.0f);
    EXPECT_EQ(chain.delay_l.buffer.samples[7], 0.0f);
}

TEST(EffectsChain, ReenablingDuringTheFadeKeepsTheState) {
    const std::size_t delay = effect_index(EffectKind::Delay);
    // One switch-off ends inside the 480-sample fade and one outlasts it. After 100 samples the
    // gain is 1 - 100/480, about 0.792, and re-enabling climbs from there by 1/480 per sample.
    // After 600 the effect has stopped, so re-enabling is a fresh start at gain 1 with a cleared
    // line.
    for (const int off_samples : {100, 600}) {
        EffectsChain chain = new_effects_chain(rate);
        const FxSettings settings = every_mix(0.5f);
        apply_chain_configuration(chain, default_effect_order, only(EffectKind::Delay), 0.0f);
        for (int i = 0; i < 1000; ++i) {
            process_effects(chain, 0.5f, 0.5f, settings);
        }
        apply_chain_configuration(chain, default_effect_order, all_off, 0.0f);
        for (int i = 0; i < off_samples; ++i) {
            process_effects(chain, 0.5f, 0.5f, settings);
        }
        const float faded_gain = chain.gains[delay];
        // Written during the first 1000 samples. The ring holds 120000 samples at this rate, so
        // the write position does not come round to this index again during the test, and a change
        // here can only mean a clear.
        const float written = chain.delay_l.buffer.samples[10];
        // Without a non-zero value here, a kept state and a cleared one would look the same below.
        ASSERT_NE(written, 0.0f);
        apply_chain_configuration(chain, default_effect_order, only(EffectKind::Delay), 0.0f);
        process_effects(chain, 0.5f, 0.5f, settings);
        if (off_samples < 480) {
            EXPECT_FLOAT_EQ(chain.gains[delay], faded_gain + 1.0f / 480.0f);
            EXPECT_EQ(chain.delay_l.buffer.samples[10], written);
        } else {
            EXPECT_EQ(faded_gain, 0.0f);
            EXPECT_EQ(chain.gains[delay], 1.0f);
            EXPECT_EQ(chain.delay_l.buffer.samples[10], 0.0f);
        }
    }
}

// Unlike a cleared flag, a mix of 0 has no fade: the gain is 0 within one sample. The mix travels
// with the settings of each call, so no new configuration is applied.
TEST(EffectsChain, MixZeroStopsAtOnceAndKeepsTheState) {
    EffectsChain chain = new_effects_chain(rate);
    FxSettings settings = every_mix(0.5f);
    apply_chain_configuration(chain, default_effect_order, all_on, 0.0f);
    for (int i = 0; i < 500; ++i) {
        process_effects(chain, 0.5f, -0.5f, settings);
    }
    // A copy by value, taken before the mix changes, so the later sample cannot alter it.
    const DistortionState distortion = chain.dist_l;
    const float chorus_sample = chain.chorus.ring.samples[100];
    settings.dist_mix = 0.0f;
    settings.chorus_mix = 0.0f;
    const StereoSample out = process_effects(chain, 0.5f, -0.5f, settings);
    EXPECT_FALSE(chain.active[effect_index(EffectKind::Distortion)]);
    EXPECT_FALSE(chain.active[effect_index(EffectKind::Chorus)]);
    EXPECT_EQ(chain.gains[effect_index(EffectKind::Chorus)], 0.0f);
    // Neither run nor cleared.
    EXPECT_EQ(chain.dist_l.in_power, distortion.in_power);
    EXPECT_EQ(chain.dist_l.prev_driven, distortion.prev_driven);
    EXPECT_EQ(chain.chorus.ring.samples[100], chorus_sample);
    EXPECT_TRUE(std::isfinite(out.left));
}

// Filter and distortion do not commute, so the order shows in the output.
TEST(EffectsChain, RunsTheEffectsInTheConfiguredOrder) {
    // The expected output below is built from literals that must match these settings. 300 and 12
    // are set here, while the 0.2 and 0.5 passed to the filter and the distortion have to equal
    // what every_mix supplies.
    FxSettings settings = every_mix(1.0f);
    settings.fxfilter_cutoff = 300.0f;
    settings.dist_drive = 12.0f;
    settings.dist_mix = 1.0f;
    EffectFlags both{};
    both[effect_index(EffectKind::Filter)] = true;
    both[effect_index(EffectKind::Distortion)] = true;
    EffectOrder reversed = default_effect_order;
    // Swaps the first two places, which are the filter and the distortion in the default order. If
    // that order began differently, this would no longer reverse the pair under test.
    std::swap(reversed[0], reversed[1]);

    for (const EffectOrder& order : {default_effect_order, reversed}) {
        EffectsChain chain = new_effects_chain(rate);
        apply_chain_configuration(chain, order, both, 0.0f);
        // The reference keeps one state per effect for a single channel, which is enough because
        // both inputs of the chain are the same and only left is compared.
        SvfState filter;
        DistortionState distortion;
        const bool filter_first = order[0] == EffectKind::Filter;
        for (int i = 0; i < 2000; ++i) {
            const float x = 0.7f * std::sin(0.05f * static_cast<float>(i));
            float expected = x;
            if (filter_first) {
                expected = process_svf(filter, expected, 300.0f, 0.2f, rate);
            }
            expected = process_distortion(distortion, expected, 12.0f, 0.5f, 1.0f, rate);
            if (!filter_first) {
                expected = process_svf(filter, expected, 300.0f, 0.2f, rate);
            }
            ASSERT_NEAR(process_effects(chain, x, x, settings).left, expected, 1e-5f) << i;
        }
    }
}

TEST(EffectsChain, ResetClearsEveryEffectAndKeepsTheConfiguration) {
    EffectsChain chain = new_effects_chain(rate);
    EffectOrder reversed = default_effect_order;
    std::reverse(reversed.begin(), reversed.end());
    apply_chain_configuration(chain, reversed, all_on, 0.1f);
    const FxSettings settings = every_eq_stage(every_mix(0.5f));
    for (int i = 0; i < 3000; ++i) {
        process_effects(chain, 0.5f, 0.25f, settings);
    }
    reset_effects_chain(chain);
    // With no effect marked active, the next sample starts them all again at full gain, just as in
    // the fresh chain below.
    EXPECT_EQ(chain.active, all_off);
    EXPECT_EQ(chain.order, reversed);
    EXPECT_EQ(chain.enabled, all_on);
    // The predelay of 0.1 s at 48000 Hz is 4800 samples. It belongs to the configuration, so a
    // reset must leave it alone.
    EXPECT_EQ(chain.reverb.predelay_samples, 4800u);
    EffectsChain fresh = new_effects_chain(rate);
    apply_chain_configuration(fresh, reversed, all_on, 0.1f);
    // Both restart from zero states; the delay's noise sequence carries on, so compare with
    // the delay off.
    FxSettings no_delay = settings;
    no_delay.delay_mix = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        const StereoSample a = process_effects(chain, 0.3f, 0.1f, no_delay);
        const StereoSample b = process_effects(fresh, 0.3f, 0.1f, no_delay);
        ASSERT_EQ(a.left, b.left) << i;
        ASSERT_EQ(a.right, b.right) << i;
    }
}

// Visits every signal memory of the chain (coefficients, caches and gains are not memories).
template <typename Visit> void for_each_memory(const EffectsChain& chain, Visit&& visit) {
    // Generic because the chorus, flanger, delay and predelay rings may differ in type but share a
    // samples member. A memory added to an effect has to be visited here too, or the census will
    // miss it.
    auto ring = [&](const auto& r) {
        for (float v : r.samples) {
            visit(v);
        }
    };
    ring(chain.chorus.ring);
    ring(chain.flanger.ring);
    for (const DelayLine* line : {&chain.delay_l, &chain.delay_r}) {
        ring(line->buffer);
        // The line's noise_state and tone_phase are left out: they drive its own noise and tone
        // rather than store signal, and they keep running in silence.
        for (float v : {line->dc_x1, line->dc_y1, line->input_state, line->read_state1,
                        line->read_state2, line->feedback_state}) {
            visit(v);
        }
    }
    ring(chain.reverb.predelay);
    auto rings = [&](const RingQuad& q) {
        for (float v : q.samples) {
            visit(v);
        }
    };
    // Combs come as banks of quads with a store beside each ring, whereas the allpasses of a
    // channel are a single quad without stores to visit.
    for (const CombBank* bank : {&chain.reverb.combs_l, &chain.reverb.combs_r}) {
        for (const CombQuad& quad : *bank) {
            rings(quad.rings);
            for (float v : quad.stores) {
                visit(v);
            }
        }
    }
    rings(chain.reverb.allpasses_l);
    rings(chain.reverb.allpasses_r);
    for (const EqStage& stage : chain.eq.stages) {
        for (float v : {stage.left.s1, stage.left.s2, stage.right.s1, stage.right.s2}) {
            visit(v);
        }
    }
    for (const SvfState* svf : {&chain.filter_l, &chain.filter_r}) {
        visit(svf->ic1);
        visit(svf->ic2);
    }
    // The auto_gain field is left out because it holds its last value once the input is quiet, so
    // counting it would keep the census from ever reaching zero.
    for (const DistortionState* d : {&chain.dist_l, &chain.dist_r}) {
        for (float v : {d->tone_state, d->prev_driven, d->in_power, d->out_power}) {
            visit(v);
        }
    }
}

// The counts overlap: a subnormal value also counts as non-zero, and so does a NaN, since it
// compares unequal to 0. A negative zero counts as zero.
struct MemoryCensus {
    std::size_t subnormal = 0;
    std::size_t non_finite = 0;
    std::size_t non_zero = 0;
};

MemoryCensus census(const EffectsChain& chain) {
    MemoryCensus result;
    for_each_memory(chain, [&](float v) {
        result.subnormal += std::fpclassify(v) == FP_SUBNORMAL;
        result.non_finite += !std::isfinite(v);
        result.non_zero += v != 0.0f;
    });
    return result;
}

// Loud noise through every effect, then silence: states never go subnormal and, with the delay
// not running, every memory reaches exact zero.
TEST(EffectsChain, SilenceLeavesNoSubnormalStateAndReachesZero) {
    // Built before the chains and held until the test ends, so both the processing and the census
    // run under it.
    platform::plugin::DenormalGuard guard;
    for (const bool delay_runs : {false, true}) {
        EffectsChain chain = new_effects_chain(rate);
        EffectFlags enabled = all_on;
        enabled[effect_index(EffectKind::Delay)] = delay_runs;
        apply_chain_configuration(chain, default_effect_order, enabled, 0.05f);
        FxSettings settings = every_eq_stage(every_mix(0.5f));
        // Full reverb size and a strongly resonant filter at 20 Hz make for long tails, a hard
        // case for states that have to die away completely.
        settings.reverb_size = 1.0f;
        settings.fxfilter_res = 0.99f;
        settings.fxfilter_cutoff = 20.0f;
        std::uint32_t seed = 7;
        for (int i = 0; i < 48000; ++i) {
            process_effects(chain, noise_sample(seed), noise_sample(seed), settings);
        }
        // Allows up to 240 seconds of silence, with a census after each. Without the delay the
        // loop ends as soon as all memories are zero, and the check after it fails if the time ran
        // out first. With the delay the full time is run, since its own noise keeps memories
        // alive.
        for (int second = 0; second < 240; ++second) {
            for (int i = 0; i < 48000; ++i) {
                process_effects(chain, 0.0f, 0.0f, settings);
            }
            const MemoryCensus c = census(chain);
            ASSERT_EQ(c.subnormal, 0u) << second;
            ASSERT_EQ(c.non_finite, 0u) << second;
            if (!delay_runs && c.non_zero == 0) {
                break;
            }
        }
        if (!delay_runs) {
            EXPECT_EQ(census(chain).non_zero, 0u);
        } else {
            EXPECT_GT(census(chain).non_zero, 0u);
        }
    }
}

// Gives the representation of a float, read through memcpy because a pointer cast would break the
// aliasing rules. Comparing it tells 0 from -0, which == treats as equal.
std::uint32_t bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Silence, bursts of noise and the tails between them, through a chain that passes silent
// effects over and a twin that never may (its flags are cleared before every sample): the
// outputs agree bit for bit. Ahead of the reverb, the filter comes to rest in the long pause and
// is passed over; with the delay running, its noise reaches everything after it, which never
// rests.
TEST(EffectsChain, PassingOverSilentEffectsChangesNoBit) {
    platform::plugin::DenormalGuard guard;
    constexpr EffectOrder reversed{EffectKind::Eq,      EffectKind::Reverb, EffectKind::Delay,
                                   EffectKind::Flanger, EffectKind::Chorus, EffectKind::Distortion,
                                   EffectKind::Filter};
    struct Case {
        const char* name;
        EffectOrder order;
        bool delay_runs;
    };
    const Case cases[] = {
        {"in order", default_effect_order, false},
        {"reversed", reversed, false},
        {"delay running", default_effect_order, true},
    };
    // Sample counts of silence and noise, in turn.
    const int spans[] = {3000, 4000, 60000, 3000, 20000};
    for (const Case& c : cases) {
        EffectFlags enabled = all_on;
        enabled[effect_index(EffectKind::Delay)] = c.delay_runs;
        EffectsChain skipping = new_effects_chain(rate);
        EffectsChain reference = new_effects_chain(rate);
        const FxSettings settings = every_eq_stage(every_mix(0.5f));
        std::uint32_t seed = 3;
        int n = 0;
        EffectFlags ever_silent_after_sound{};
        for (std::size_t span = 0; span < std::size(spans); ++span) {
            // Even spans are silent and odd ones noisy, so the run starts in silence and the long
            // pause of 60000 samples, 1.25 s, follows the first burst.
            const bool noisy = span % 2 == 1;
            for (int i = 0; i < spans[span]; ++i, ++n) {
                // Both chains are configured at the same samples, so their fades and predelays
                // stay in step. Settling comes after the configuration and is left out for the
                // reference, whose flags are cleared anyway.
                if (n % 256 == 0) {
                    apply_chain_configuration(skipping, c.order, enabled, 0.01f);
                    settle_silent_effects(skipping);
                    apply_chain_configuration(reference, c.order, enabled, 0.01f);
                }
                const float l = noisy ? noise_sample(seed) : 0.0f;
                const float r = noisy ? noise_sample(seed) : 0.0f;
                reference.silent.fill(false);
                const StereoSample a = process_effects(skipping, l, r, settings);
                const StereoSample b = process_effects(reference, l, r, settings);
                ASSERT_EQ(bits(a.left), bits(b.left)) << c.name << " at " << n;
                ASSERT_EQ(bits(a.right), bits(b.right)) << c.name << " at " << n;
            }
            // The opening silence proves nothing, as no effect has sounded yet, so flags are
            // gathered from the end of the long pause on. This guards against a pass in which no
            // effect was ever passed over.
            if (span >= 2) {
                for (std::size_t id = 0; id < effect_count; ++id) {
                    ever_silent_after_sound[id] |= skipping.silent[id];
                }
            }
        }
        const std::size_t filter = effect_index(EffectKind::Filter);
        const std::size_t delay = effect_index(EffectKind::Delay);
        // Reversed, the filter comes last, after the reverb's tail.
        EXPECT_EQ(ever_silent_after_sound[filter], c.order == default_effect_order) << c.name;
        // Expected unset both when the delay is switched off and when its noise keeps it sounding.
        EXPECT_FALSE(skipping.silent[delay]) << c.name;
        if (c.delay_runs) {
            // In the default order these two come after the delay and so receive its noise.
            EXPECT_FALSE(skipping.silent[effect_index(EffectKind::Reverb)]);
            EXPECT_FALSE(skipping.silent[effect_index(EffectKind::Eq)]);
        }
    }
}

// Pieces of any length give what sample by sample gives: across silent starts that end inside a
// piece, switches that fade mid-piece and pieces longer than the chain's working chunks.
TEST(EffectsChain, PiecesGiveWhatSampleBySampleGives) {
    platform::plugin::DenormalGuard guard;
    EffectsChain pieces = new_effects_chain(rate);
    EffectsChain single = new_effects_chain(rate);
    FxSettings settings = every_eq_stage(every_mix(0.5f));
    settings.dist_drive = 6.0f;
    // Seven lengths used in turn, 457 samples per cycle, with single samples and long pieces
    // mixed.
    const std::uint32_t lengths[] = {1, 7, 32, 100, 3, 64, 250};
    std::uint32_t seed = 11;
    std::uint32_t n = 0;
    for (std::size_t round = 0; n < 60000; ++round) {
        // Now and then one effect is switched off for a while, then on again.
        EffectFlags enabled = all_on;
        // Eight rounds with all effects on alternate with eight that have one off, a different one
        // each time. Rounds 8 to 15 span 457 + 7 = 464 samples, so the first effect returns before
        // its 480-sample fade is over; rounds 24 to 31 span 557, so the second one fades out
        // fully.
        if (round / 8 % 2 == 1) {
            enabled[round / 16 % effect_count] = false;
        }
        // Both chains settle at the start of the same piece, so an effect can come to rest at the
        // same sample in each. Without that, the silent flags compared at the end could differ.
        for (EffectsChain* chain : {&pieces, &single}) {
            apply_chain_configuration(*chain, default_effect_order, enabled, 0.01f);
            settle_silent_effects(*chain);
        }
        const std::uint32_t count = lengths[round % std::size(lengths)];
        std::vector<float> left(count);
        std::vector<float> right(count);
        std::vector<StereoSample> expected(count);
        for (std::uint32_t i = 0; i < count; ++i, ++n) {
            // Sound and silence in turns long enough for the first effects to come to rest; the
            // silence has a -0 now and then.
            const bool noisy = n / 5000 % 2 == 1;
            // A negative zero, on the left channel only, shows up in the bit comparison if a
            // passed-over effect or the block path changes its sign.
            const float quiet = n % 7 == 3 ? -0.0f : 0.0f;
            left[i] = noisy ? noise_sample(seed) : quiet;
            right[i] = noisy ? noise_sample(seed) : 0.0f;
            // Must run before the block call, which overwrites left and right with its output.
            expected[i] = process_effects(single, left[i], right[i], settings);
        }
        process_effects_block(pieces, left.data(), right.data(), count, settings);
        for (std::uint32_t i = 0; i < count; ++i) {
            // By now n has moved past the piece, so n - count + i is the sample's position in the
            // whole run.
            ASSERT_EQ(bits(left[i]), bits(expected[i].left)) << "at " << n - count + i;
            ASSERT_EQ(bits(right[i]), bits(expected[i].right)) << "at " << n - count + i;
        }
    }
    EXPECT_EQ(pieces.silent, single.silent);
}

// Every effect parameter at the ends of its range (switches forced on), at odd tempos, under a
// loud input: outputs and memories stay finite.
TEST(EffectsChain, ParameterExtremesAndOddTemposStayFinite) {
    platform::plugin::DenormalGuard guard;
    // Zero, negative and huge tempos must not turn any setting derived from them into an infinity
    // or a NaN that reaches the output.
    const float tempos[] = {0.0f, -120.0f, 1e30f, 300.0f};
    for (int corner = 0; corner < 4; ++corner) {
        FxParams params = new_fx_params(default_fx_settings);
        ParamList entries = fx_param_entries(params);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Corner 0 sets every entry high and corner 1 every entry low; corners 2 and 3 raise
            // the even and the odd entries, so neighbouring parameters sit at opposite ends.
            const bool high = corner == 0 || (corner == 2 && i % 2 == 0) || (corner == 3 && i % 2);
            entries[i].param.set_normalized(high ? 1.0f : 0.0f);
        }
        // Has to follow the loop above, which would otherwise leave switches off in the low
        // positions and keep their effects from running.
        for (auto* on : {&params.filter.on, &params.distortion.on, &params.chorus.on,
                         &params.flanger.on, &params.delay.on, &params.reverb.on, &params.eq.on}) {
            on->set_value(true);
        }
        for (float tempo : tempos) {
            // A new chain for each tempo, so a bad value left in a memory by one cannot be blamed
            // on the next. The parameters are shared and carry on from tempo to tempo.
            EffectsChain chain = new_effects_chain(rate);
            configure_effects_chain(params, chain);
            std::uint32_t seed = 3;
            bool finite = true;
            for (int i = 0; i < 24000; ++i) {
                const FxSettings s = next_fx_settings(params, tempo);
                const StereoSample out =
                    process_effects(chain, 4.0f * noise_sample(seed), 4.0f * noise_sample(seed), s);
                // Latches at false, so one bad sample fails the run even if later output recovers,
                // and the failure is reported once instead of per sample. The input here ranges
                // from -2 to just under 2.
                finite = finite && std::isfinite(out.left) && std::isfinite(out.right);
            }
            EXPECT_TRUE(finite) << corner << " at " << tempo;
            EXPECT_EQ(census(chain).non_finite, 0u) << corner << " at " << tempo;
        }
    }
}

TEST(EffectsChain, ProcessingAndConfigurationDoNotAllocate) {
    EffectsChain chain = new_effects_chain(rate);
    FxSettings settings = every_eq_stage(every_mix(0.5f));
    std::size_t allocations = 0;
    {
        // The chain and settings are made before the counter starts, because building them may
        // allocate. The count is read before the scope closes, so nothing the test framework does
        // in the expectation is included.
        vorlane::testing::AllocationCounter counter;
        for (int block = 0; block < 40; ++block) {
            EffectOrder order = default_effect_order;
            // Puts a different effect first in each of seven successive blocks and switches off
            // the one with the matching index. A block is 256 samples, shorter than the 480-sample
            // fade, so an effect that was running comes back in mid-fade.
            std::rotate(order.begin(), order.begin() + block % 7, order.end());
            EffectFlags enabled = all_on;
            enabled[block % 7] = false;
            // The predelay grows from 0 to 0.39 s over the 40 blocks, so changing it while running
            // is covered as well.
            apply_chain_configuration(chain, order, enabled, 0.01f * static_cast<float>(block));
            for (int i = 0; i < 256; ++i) {
                // The gain changes from one sample to the next, so the equalizer cannot simply
                // keep using the values worked out for the previous one.
                settings.eq_mid_gain = static_cast<float>(i % 5);
                process_effects(chain, 0.2f, -0.2f, settings);
            }
        }
        reset_effects_chain(chain);
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

} // namespace
} // namespace tamsel
