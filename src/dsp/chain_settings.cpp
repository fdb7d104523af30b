/*
 * Maps the user's chain parameters to the units the chain's step works in, mostly by a clamp
 * followed by a linear scale.
 */
#include "src/dsp/chain_settings.hpp"

#include <cmath>

namespace vorlane {

ChainSettings scale_chain_settings(const ChainParamValues& v) {
    using tamsel::clamp_finite;
    ChainSettings s;
    s.scan_rate = v.scan_rate;
    // The offset keeps the base stiffness above 0 at parameter 0; the default 0.45 gives 0.4·0.45
    // + 0.005 = 0.185, matching ChainSettings.
    s.stiffness = 0.4f * clamp_finite(v.stiffness, 0.0f, 1.0f) + 0.005f;
    s.stiffness_slope = clamp_finite(v.stiffness_slope, -1.0f, 1.0f);
    s.stiffness_scatter = 1.6f * clamp_finite(v.stiffness_scatter, 0.0f, 1.0f);
    s.tension = 0.6f * clamp_finite(v.tension, 0.0f, 1.0f) + 0.005f;
    s.tension_slope = clamp_finite(v.tension_slope, -1.0f, 1.0f);
    s.tension_scatter = 1.5f * clamp_finite(v.tension_scatter, 0.0f, 1.0f);
    s.damping = 0.05f * clamp_finite(v.damping, 0.0f, 1.0f) + 0.0005f;
    s.damping_slope = clamp_finite(v.damping_slope, -1.0f, 1.0f);
    s.damping_scatter = 1.6f * clamp_finite(v.damping_scatter, 0.0f, 1.0f);
    // Weight acts exponentially, a factor of 16 over its range: 0 gives 0.25, 0.5 gives 1 and 1
    // gives 4.
    s.mass = 0.25f * std::exp2(4.0f * clamp_finite(v.weight, 0.0f, 1.0f));
    s.weight_slope = clamp_finite(v.weight_slope, -1.0f, 1.0f);
    s.weight_scatter = 1.6f * clamp_finite(v.weight_scatter, 0.0f, 1.0f);
    s.drive_pos = scale_drive_pos(v.drive_pos);
    s.drive_width = clamp_finite(v.drive_width, 0.05f, 1.0f);
    s.hardening = 3.0f * v.hardening;
    s.damping_highs = 0.03f * v.damping_highs;
    s.fixed_ends = v.fixed_ends ? 1 : 0;
    return s;
}

} // namespace vorlane
