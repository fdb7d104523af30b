/*
 * Checks that a modulation amount shifts an effect parameter along its normalized range, whatever
 * the scale of its plain value.
 */
#include "src/lib/modulate_fx_value.hpp"
#include "src/params/synth_params.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

TEST(ModulateFxValue, AmountMovesAcrossTheWholeRange) {
    const auto params = new_synth_params();
    const tamsel::FxParams& fx = params->fx;
    const platform::plugin::FloatParameter* cases[] = {&fx.filter.cutoff, &fx.delay.time,
                                                       &fx.eq.mid_freq, &fx.flanger.feedback};
    // Paired by position with the parameters above; a wrong index would apply another parameter's
    // range.
    const std::uint8_t indices[] = {0, 13, 20, 11};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& p = *cases[i];
        const float v = p.default_value();
        // An amount of 2 overshoots the range from any starting point, so the result must stop at
        // the upper end.
        EXPECT_FLOAT_EQ(modulate_fx_value(fx, indices[i], v, 2.0f), p.plain_of(1.0f)) << i;
        EXPECT_FLOAT_EQ(modulate_fx_value(fx, indices[i], v, -2.0f), p.plain_of(0.0f)) << i;
        EXPECT_NEAR(modulate_fx_value(fx, indices[i], v, 0.0f), p.snap(v), 1e-3f * std::fabs(v))
            << i;
    }
    EXPECT_FLOAT_EQ(modulate_fx_value(fx, 2, 0.2f, 0.5f), 0.7f) << "a linear 0..1 mix";
}

} // namespace
} // namespace vorlane
