/*
 * Checks that each block effect gives the same bits whether its wet signal is mixed in afterwards
 * or the effect is handed a WetMixed and does the mixing itself. Every case builds one state,
 * copies it, and passes two callbacks to expect_mix_written_in, one running each copy. That helper
 * feeds both the same noise in the same uneven spans, then works out the expected mix from the
 * untouched dry signal. The states live in the case and are captured by reference, so they carry
 * on from span to span.
 */
#include "platform/plugin/denormal_guard.hpp"
#include "tamsel/src/effects/delay_line.hpp"
#include "tamsel/src/effects/distortion.hpp"
#include "tamsel/src/effects/eq.hpp"
#include "tamsel/src/effects/modulated_delay.hpp"
#include "tamsel/src/effects/reverb.hpp"
#include "tests/support/fx_settings_fixtures.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace tamsel {
namespace {

constexpr float rate = 48000.0f;
// Long enough for spans of 1, 5, 17, 53, 161, 485 and 1457 samples, with the last one cut to the
// 822 that remain.
constexpr std::uint32_t length = 3001;

std::vector<float> noise(std::uint32_t seed) {
    std::vector<float> out(length);
    for (float& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    // A negative zero shows up in the bit comparison. Where wet and dry are both -0, the formula
    // gives -0 + (0 * m) = +0, so a mixed form that merely left the sample alone would differ.
    out[7] = -0.0f;
    return out;
}

// Two copies of one effect's state: the first runs through `wet` and is mixed afterwards as the
// chain mixed it, the second through `mixed` with the mix written in.
using Run = std::function<void(float*, float*, std::uint32_t)>;

// Both callbacks work in place, so each gets its own copy of the noise and the dry vectors stay as
// the reference. They must not share state, or the second would start where the first ended. A
// failed assertion leaves only this helper, and the test goes on to its next effect.
void expect_mix_written_in(const char* name, const Run& wet, const Run& mixed, float m) {
    const std::vector<float> dry_l = noise(3);
    const std::vector<float> dry_r = noise(4);
    std::vector<float> wet_l = dry_l;
    std::vector<float> wet_r = dry_r;
    std::vector<float> mixed_l = dry_l;
    std::vector<float> mixed_r = dry_r;
    // Spans of uneven lengths, past the effects' chunks.
    for (std::uint32_t first = 0, span = 1; first < length; first += span, span = span * 3 + 2) {
        const std::uint32_t n = std::min(span, length - first);
        wet(wet_l.data() + first, wet_r.data() + first, n);
        mixed(mixed_l.data() + first, mixed_r.data() + first, n);
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        // The mixed form has to use this same order of operations; an equal formula such as dry *
        // (1 - m) + wet * m can round to other bits.
        const float l = dry_l[i] + (wet_l[i] - dry_l[i]) * m;
        const float r = dry_r[i] + (wet_r[i] - dry_r[i]) * m;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(mixed_l[i]), std::bit_cast<std::uint32_t>(l))
            << name << " left " << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(mixed_r[i]), std::bit_cast<std::uint32_t>(r))
            << name << " right " << i;
    }
}

// Every block effect's mixed form writes, bit for bit, its wet signal mixed into the dry one as
// dry + (wet - dry)·m; the EQ also with no stage present, where its wet signal is the dry one.
TEST(WetMix, EveryBlockEffectWritesItsWetSignalMixedIn) {
    // Lives to the end of the test, so both runs and the expected mix are worked out under the
    // same guard.
    platform::plugin::DenormalGuard guard;
    const float m = 0.37f;
    const WetMixed mix{m};
    {
        ModulatedDelay a = new_modulated_delay(0.04f, rate);
        ModulatedDelay b = a;
        expect_mix_written_in(
            "chorus",
            [&](float* l, float* r, std::uint32_t n) {
                process_chorus_block(a, l, r, n, 0.8f, 3.0f, 12.0f, rate);
            },
            [&](float* l, float* r, std::uint32_t n) {
                process_chorus_block(b, l, r, n, 0.8f, 3.0f, 12.0f, rate, mix);
            },
            m);
    }
    {
        ModulatedDelay a = new_modulated_delay(0.03f, rate);
        ModulatedDelay b = a;
        expect_mix_written_in(
            "flanger",
            [&](float* l, float* r, std::uint32_t n) {
                process_flanger_block(a, l, r, n, 0.3f, 2.0f, 3.0f, 0.6f, rate);
            },
            [&](float* l, float* r, std::uint32_t n) {
                process_flanger_block(b, l, r, n, 0.3f, 2.0f, 3.0f, 0.6f, rate, mix);
            },
            m);
    }
    {
        DelayLine al = new_delay_line(rate);
        DelayLine ar = new_delay_line(rate);
        // Each channel has a line of its own, so both are copied before either run touches them.
        DelayLine bl = al;
        DelayLine br = ar;
        expect_mix_written_in(
            "delay",
            [&](float* l, float* r, std::uint32_t n) {
                process_delay_pair_block(al, ar, l, r, n, 0.002f, 0.7f, 1.0f, 1.5f, 0.002f, 0.001f);
            },
            [&](float* l, float* r, std::uint32_t n) {
                process_delay_pair_block(bl, br, l, r, n, 0.002f, 0.7f, 1.0f, 1.5f, 0.002f, 0.001f,
                                         mix);
            },
            m);
    }
    {
        DistortionState al;
        DistortionState ar;
        DistortionState bl;
        DistortionState br;
        expect_mix_written_in(
            "distortion",
            [&](float* l, float* r, std::uint32_t n) {
                process_distortion_pair_block(al, ar, l, r, n, 4.0f, 0.5f, 0.8f, rate);
            },
            [&](float* l, float* r, std::uint32_t n) {
                process_distortion_pair_block(bl, br, l, r, n, 4.0f, 0.5f, 0.8f, rate, mix);
            },
            m);
    }
    {
        ReverbState a = new_reverb(rate);
        // Set before the copy so that b has it too. It is 48 samples at this rate, less than the
        // spans from 53 upwards, which therefore reach output made from their own input.
        set_reverb_predelay(a, 0.001f);
        ReverbState b = a;
        expect_mix_written_in(
            "reverb",
            [&](float* l, float* r, std::uint32_t n) {
                process_reverb_block(a, l, r, n, 0.2f, 0.5f, 0.7f);
            },
            [&](float* l, float* r, std::uint32_t n) {
                process_reverb_block(b, l, r, n, 0.2f, 0.5f, 0.7f, mix);
            },
            m);
    }
    // The first record has every stage present and the second none, where the mix must still be
    // computed as for any other effect.
    for (const FxSettings& s :
         {vorlane::testing::every_eq_stage(default_fx_settings), default_fx_settings}) {
        EqState a;
        // Set before the copy, so both states work at the same rate.
        a.sample_rate = rate;
        EqState b = a;
        const EqSettings settings = eq_settings(s);
        expect_mix_written_in(
            "eq",
            [&](float* l, float* r, std::uint32_t n) { process_eq_block(a, settings, l, r, n); },
            [&](float* l, float* r, std::uint32_t n) {
                process_eq_block(b, settings, l, r, n, mix);
            },
            m);
    }
}

} // namespace
} // namespace tamsel
