/*
 * Checks the 64-mass chain model in three layers: the coefficients derived from the settings, the
 * windows that spread drive and bow over neighbouring masses, and the step that moves the chain.
 * The coefficient tests call compute_chain_coefficients directly and read the arrays it leaves in
 * the chain. The step tests rely on step_chain to refresh those arrays itself when the settings
 * behind them change, so the order of calls within a test matters. Two of them overwrite a
 * computed value with 123 and look whether the next step replaces it, which reveals a
 * recomputation.
 */
#include "src/dsp/mass_chain.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlane {
namespace {

ChainSettings default_settings() {
    return ChainSettings{};
}

TEST(MassChainCoefficients, DefaultsAreUniform) {
    MassChain chain;
    compute_chain_coefficients(chain, default_settings());
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_NEAR(chain.link_stiffness[i], 0.185f, 1e-6f) << i;
        EXPECT_NEAR(chain.anchor_tension[i], 0.125f, 1e-6f) << i;
        EXPECT_FLOAT_EQ(chain.mass[i], 1.0f) << i;
        EXPECT_FLOAT_EQ(chain.inv_mass[i], 1.0f) << i;
    }
}

// A slope leaves opposite marks at mass 0 and mass 32, half the ring away: slope 1 scales the
// tension by 1 + 0.75 at mass 0 and by 1 - 0.75 at mass 32. The damping slope of -1 swaps the two,
// giving 0.25 and 1.75.
TEST(MassChainCoefficients, SlopeShapesAlongTheChain) {
    ChainSettings s = default_settings();
    s.tension_slope = 1.0f;
    s.damping_slope = -1.0f;
    MassChain chain;
    compute_chain_coefficients(chain, s);
    EXPECT_NEAR(chain.anchor_tension[0], 1.75f * 0.125f, 1e-6f);
    EXPECT_NEAR(chain.anchor_tension[32], 0.25f * 0.125f, 1e-6f);
    EXPECT_NEAR(chain.mass_damping[0], 0.25f * 0.0055f, 1e-7f);
    EXPECT_NEAR(chain.mass_damping[32], 1.75f * 0.0055f, 1e-7f);
}

TEST(MassChainCoefficients, StiffHardChainIsRaisedToTheStabilityFloor) {
    ChainSettings s = default_settings();
    s.stiffness = 0.405f; // stiffness parameter 1
    s.hardening = 3.0f;   // hardening parameter 1
    MassChain chain;
    compute_chain_coefficients(chain, s);
    // The lowest mass allowed for these springs: 1.62 is four times the stiffness of 0.405, so the
    // sum is (0.011 + 6.98) / 2.25, about 3.107. That lies above the default mass of 1, so the
    // floor decides the result at each mass.
    const float expected = (2.0f * 0.0055f + 4.0f * (0.125f + 1.62f)) / 2.25f;
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_NEAR(chain.mass[i], expected, 1e-4f) << i;
        // The inverse must be taken after the mass is raised; one taken from the mass of 1 would
        // still be 1 here.
        EXPECT_FLOAT_EQ(chain.inv_mass[i], 1.0f / chain.mass[i]);
    }
    EXPECT_NEAR(expected, 3.107f, 1e-3f);
}

TEST(MassChainCoefficients, NegativeScatterNeverDropsMassBelowFloor) {
    ChainSettings s = default_settings();
    s.weight_scatter = 1.6f;
    s.stiffness_scatter = 1.6f;
    // With tension, stiffness and damping at zero, the floor formula of the test above comes to 0
    // and holds nothing up, so only the fixed minimum of 0.1 keeps the mass, and with it the
    // inverse, usable.
    s.tension = 0.0f;
    s.stiffness = 0.0f;
    s.damping = 0.0f;
    MassChain chain;
    // The tables must be filled before the computation, which folds them into the coefficients.
    // Each entry is negative, so the scatter pulls all masses and links down together.
    chain.weight_scatter_table.fill(-0.5f);
    chain.stiffness_scatter_table.fill(-0.5f);
    compute_chain_coefficients(chain, s);
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_GE(chain.mass[i], 0.1f);
        EXPECT_GE(chain.link_stiffness[i], 0.0f);
    }
}

TEST(MassChainWindow, WidthsAndWrapping) {
    // Width 0.05: half-width 1.6 masses.
    EXPECT_FLOAT_EQ(mass_window(0.5f, 0.05f, 32), 1.0f);
    // Centre 0.5 is mass 32, so mass 33 lies 1 of 1.6 masses out on the raised cosine: 0.5 * (1 +
    // cos(pi / 1.6)), about 0.309. Mass 34 lies 2 out, past the edge, and must be exactly 0.
    EXPECT_NEAR(mass_window(0.5f, 0.05f, 33), 0.5f * (1.0f + std::cos(3.14159265f / 1.6f)), 1e-6f);
    EXPECT_EQ(mass_window(0.5f, 0.05f, 34), 0.0f);
    // 32·w below 0.5 counts as half-width 0.5: a quarter mass off centre is halfway down.
    EXPECT_NEAR(mass_window(32.25f / 64.0f, 0.01f, 32), 0.5f, 1e-6f);
    EXPECT_EQ(mass_window(32.25f / 64.0f, 0.01f, 33), 0.0f);

    // The windows wrap round the ring whether or not the ends are fixed. With width 0.2 the
    // half-width is 6.4 masses, and mass 63 is 1 away from a centre at 0, which gives about 0.94.
    for (std::uint8_t fixed : {0, 1}) {
        ChainSettings s = default_settings();
        s.fixed_ends = fixed;
        s.drive_pos = 0.0f;
        s.drive_width = 0.2f;
        s.bow_pos = 0.0f;
        MassChain chain;
        compute_chain_coefficients(chain, s);
        EXPECT_FLOAT_EQ(chain.drive_window[0], 1.0f);
        EXPECT_GT(chain.drive_window[63], 0.9f);
        EXPECT_GT(chain.bow_window[60], 0.0f);
        EXPECT_GT(chain.bow_window[3], 0.0f);
        EXPECT_EQ(chain.drive_window[32], 0.0f);
    }
}

// The drive window works out only the blocks of masses near its centre: at every centre and
// width, including centres at the wrap and at block edges, it must equal the window of each mass.
TEST(MassChainWindow, DriveWindowEqualsEachMassWindow) {
    // The values 7.9 and 8 lie on either side of a block edge, while 0, 0.001, 0.999 and 1 sit at
    // the wrap.
    const float positions[] = {0.0f, 0.001f, 0.5f, 7.9f / 64.0f, 8.0f / 64.0f, 0.7f, 0.999f, 1.0f};
    // In masses, the half-widths run from the minimum of 0.5 through 22.4 and 23.04 to 32, which
    // spans the ring, and beyond it.
    const float widths[] = {0.001f, 0.05f, 0.25f, 0.7f, 0.72f, 1.0f, 3.0f};
    for (const float pos : positions) {
        for (const float width : widths) {
            ChainSettings s = default_settings();
            s.drive_pos = pos;
            s.drive_width = width;
            MassChain chain;
            compute_chain_coefficients(chain, s);
            for (int i = 0; i < kMassCount; ++i) {
                const float expected = mass_window(pos, width, i);
                // Zeros are compared exactly, because EXPECT_FLOAT_EQ would also accept a tiny
                // nonzero leftover outside the window.
                if (expected == 0.0f) {
                    EXPECT_EQ(chain.drive_window[i], 0.0f) << pos << " " << width << " " << i;
                } else {
                    EXPECT_FLOAT_EQ(chain.drive_window[i], expected)
                        << pos << " " << width << " " << i;
                }
            }
        }
    }
}

TEST(StepChain, SoftLimitStaysAtOrBelowFive) {
    MassChain chain;
    chain.pos[20] = 100.0f;
    step_chain(chain, default_settings(), 0.0f);
    EXPECT_LE(chain.pos[20], 5.0f);
    EXPECT_GT(chain.pos[20], 4.9f);
    chain.pos[20] = -1e30f;
    step_chain(chain, default_settings(), 0.0f);
    EXPECT_GE(chain.pos[20], -5.0f);
}

// One step is enough for the NaN to reach masses 9 and 11 through the springs they share with mass
// 10. All three have to be cleared within that same step, or the next one would carry it on to 8
// and 12.
TEST(StepChain, NanResetsTheMassAndItsNeighbours) {
    MassChain chain;
    for (int i = 0; i < kMassCount; ++i) {
        chain.pos[i] = 0.1f * std::sin(0.3f * static_cast<float>(i));
    }
    chain.pos[10] = std::numeric_limits<float>::quiet_NaN();
    step_chain(chain, default_settings(), 0.0f);
    for (int i : {9, 10, 11}) {
        EXPECT_EQ(chain.pos[i], 0.0f) << i;
        EXPECT_EQ(chain.vel[i], 0.0f) << i;
    }
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_TRUE(std::isfinite(chain.pos[i]) && std::isfinite(chain.vel[i])) << i;
        if (i < 9 || i > 11) {
            // A reset must not spread to the rest of the chain. Mass 0 starts at exactly 0, since
            // sin(0) is 0, and passes because its displaced neighbours pull it away during the
            // step.
            EXPECT_NE(chain.pos[i], 0.0f) << i;
        }
    }
}

TEST(StepChain, BoundaryDecidesWhetherTheEndsMeet) {
    for (std::uint8_t fixed : {0, 1}) {
        ChainSettings s = default_settings();
        s.fixed_ends = fixed;
        MassChain chain;
        chain.pos[0] = 1.0f;
        step_chain(chain, s, 0.0f);
        // Lifting mass 0 alone pulls mass 1 up and mass 0 back down under either boundary. Only
        // mass 63 tells them apart: it feels mass 0 when the ends meet and stays still when they
        // are fixed. The cast to int prints the flag as a number instead of a character.
        EXPECT_GT(chain.vel[1], 0.0f) << int(fixed);
        EXPECT_LT(chain.vel[0], 0.0f) << int(fixed);
        if (fixed == 1) {
            EXPECT_EQ(chain.vel[63], 0.0f);
        } else {
            EXPECT_GT(chain.vel[63], 0.0f);
        }
    }
}

TEST(StepChain, DriveIsWeightedByItsWindow) {
    ChainSettings s = default_settings();
    MassChain chain;
    // The chain starts at rest, so springs, anchors and damping add no force and the velocity
    // after one step is just drive times window times inverse mass. The windows were filled by
    // this same call, as nothing computed them beforehand.
    step_chain(chain, s, 0.5f);
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_FLOAT_EQ(chain.vel[i], 0.5f * chain.drive_window[i] * chain.inv_mass[i]) << i;
    }
}

// Every coefficient input on its own tells two settings apart; scan rate and bow speed never do,
// and the comparison is the float one (-0 matches +0, NaN matches nothing).
TEST(StepChain, SameCoefficientInputsLooksAtEachFieldButRateAndBowSpeed) {
    // Pointers to members let one loop try each float input by itself. The list is kept by hand,
    // so a new float setting that feeds the coefficients has to be added here to be covered.
    float ChainSettings::*const compared[] = {
        &ChainSettings::stiffness,         &ChainSettings::stiffness_slope,
        &ChainSettings::stiffness_scatter, &ChainSettings::tension,
        &ChainSettings::tension_slope,     &ChainSettings::tension_scatter,
        &ChainSettings::damping,           &ChainSettings::damping_slope,
        &ChainSettings::damping_scatter,   &ChainSettings::mass,
        &ChainSettings::weight_slope,      &ChainSettings::weight_scatter,
        &ChainSettings::drive_pos,         &ChainSettings::drive_width,
        &ChainSettings::hardening,         &ChainSettings::damping_highs,
        &ChainSettings::bow_pressure,      &ChainSettings::bow_pos,
        &ChainSettings::bow_width};
    const ChainSettings base = default_settings();
    for (float ChainSettings::*field : compared) {
        ChainSettings other = base;
        other.*field += 0.5f;
        EXPECT_FALSE(same_coefficient_inputs(base, other));
        ChainSettings zero = base;
        zero.*field = 0.0f;
        ChainSettings negative_zero = base;
        negative_zero.*field = -0.0f;
        EXPECT_TRUE(same_coefficient_inputs(zero, negative_zero));
        ChainSettings nan = base;
        nan.*field = std::numeric_limits<float>::quiet_NaN();
        // A setting holding NaN differs even from itself, so a chain with such a setting
        // recomputes at each step instead of keeping old coefficients.
        EXPECT_FALSE(same_coefficient_inputs(nan, nan));
    }
    ChainSettings ends = base;
    ends.fixed_ends = 1;
    EXPECT_FALSE(same_coefficient_inputs(base, ends));
    ChainSettings ignored = base;
    ignored.scan_rate = 4000.0f;
    ignored.bow_speed = 0.4f;
    EXPECT_TRUE(same_coefficient_inputs(base, ignored));
}

TEST(StepChain, CoefficientsFollowTheSettingsLazily) {
    ChainSettings s = default_settings();
    MassChain chain;
    step_chain(chain, s, 0.0f);
    EXPECT_FLOAT_EQ(chain.link_stiffness[5], 0.185f);

    const float sentinel = 123.0f;
    // No computation yields 123 here, so the sentinel survives only if the step leaves the springs
    // alone.
    chain.link_stiffness[5] = sentinel;
    s.scan_rate = 10.0f;
    s.bow_speed = 0.9f;
    step_chain(chain, s, 0.0f);
    EXPECT_EQ(chain.link_stiffness[5], sentinel) << "scan rate and bow speed must not recompute";

    // Tension does not enter the link stiffness, yet changing it recomputes the springs as a
    // whole, so the sentinel gives way to 0.185.
    s.tension = 0.2f;
    step_chain(chain, s, 0.0f);
    EXPECT_FLOAT_EQ(chain.link_stiffness[5], 0.185f);

    chain.link_stiffness[5] = sentinel;
    s.damping_highs = std::numeric_limits<float>::quiet_NaN();
    step_chain(chain, s, 0.0f);
    // The step before this one had a changed setting and would recompute anyway. Planting the
    // sentinel again and stepping with the same settings isolates the effect of the NaN.
    chain.link_stiffness[5] = sentinel;
    step_chain(chain, s, 0.0f);
    EXPECT_FLOAT_EQ(chain.link_stiffness[5], 0.185f) << "a NaN setting recomputes every step";
}

// The drive window follows the drive position and width on its own, the springs and masses
// follow the rest on their own: each as a full computation would give them.
TEST(StepChain, DriveWindowAndSpringsFollowTheirOwnSettings) {
    ChainSettings s = default_settings();
    s.bow_pressure = 0.3f;
    MassChain chain;
    step_chain(chain, s, 0.0f);
    const float sentinel = 123.0f;
    chain.link_stiffness[5] = sentinel;
    s.drive_pos = 0.1f;
    s.drive_width = 0.4f;
    step_chain(chain, s, 0.0f);
    EXPECT_EQ(chain.link_stiffness[5], sentinel) << "the drive must not recompute the springs";
    MassChain fresh;
    compute_chain_coefficients(fresh, s);
    EXPECT_EQ(chain.drive_window, fresh.drive_window);

    // Kept from before the spring settings change, to show further down that stiffness and bow
    // position have no influence on the drive window.
    const MassArray window = fresh.drive_window;
    chain.drive_window[3] = sentinel;
    s.stiffness = 0.3f;
    s.bow_pos = 0.6f;
    step_chain(chain, s, 0.0f);
    compute_chain_coefficients(fresh, s);
    EXPECT_EQ(chain.drive_window[3], sentinel) << "the springs must not recompute the drive";
    EXPECT_EQ(fresh.drive_window, window);
    // The springs that step_chain refreshed by themselves must equal a full computation exactly,
    // with no tolerance. The sentinel planted in link_stiffness earlier has to be gone by now as
    // well.
    for (const auto field : {&MassChain::link_stiffness, &MassChain::mass, &MassChain::inv_mass,
                             &MassChain::bow_window, &MassChain::anchor_tension}) {
        EXPECT_EQ(chain.*field, fresh.*field);
    }
}

TEST(StepChain, ScatterAndBowRunFinite) {
    ChainSettings s = default_settings();
    s.stiffness_scatter = 1.6f;
    s.tension_scatter = 1.5f;
    s.damping_scatter = 1.6f;
    s.weight_scatter = 1.6f;
    s.hardening = 3.0f;
    s.damping_highs = 0.03f;
    s.bow_pressure = 0.05f;
    s.bow_speed = 0.5f;
    MassChain chain;
    for (int i = 0; i < kMassCount; ++i) {
        // As 37 is odd, i * 37 modulo 64 takes each value from 0 to 63 once, so the entries are a
        // repeatable shuffle from -0.5 to 0.484375. Mass 1, for example, gets 37 / 64 - 0.5 =
        // 0.078125.
        const float v = static_cast<float>((i * 37) % 64) / 64.0f - 0.5f;
        chain.stiffness_scatter_table[i] = v;
        chain.tension_scatter_table[i] = -v;
        chain.weight_scatter_table[i] = v;
        chain.damping_scatter_table[i] = -v;
    }
    chain.pos[7] = 2.0f;
    for (int n = 0; n < 20000; ++n) {
        step_chain(chain, s, 1.0f);
    }
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_TRUE(std::isfinite(chain.pos[i]));
        EXPECT_LE(std::fabs(chain.pos[i]), 5.0f);
    }
}

} // namespace
} // namespace vorlane
