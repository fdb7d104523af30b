/*
 * Collects the chain parameters into plain values, then has scale_chain_settings turn them into
 * settings. The two steps are separate functions so that a caller can take the unscaled values
 * alone.
 */
#include "src/lib/chain_settings_from_params.hpp"

#include "tamsel/src/params/choices.hpp"

namespace vorlane {

ChainParamValues chain_values_from_params(const SynthParams& p) {
    ChainParamValues v;
    // smoothed_value reads where a ramp stands, unlike next_smoothed, which moves it on; reading
    // here therefore takes no step away from the audio thread.
    v.scan_rate = p.scan_rate.smoothed_value();
    v.stiffness = p.stiffness.smoothed_value();
    v.stiffness_slope = p.stiffness_slope.smoothed_value();
    v.stiffness_scatter = p.stiffness_scatter.smoothed_value();
    v.tension = p.tension.smoothed_value();
    v.tension_slope = p.tension_slope.smoothed_value();
    v.tension_scatter = p.tension_scatter.smoothed_value();
    v.damping = p.damping.smoothed_value();
    v.damping_slope = p.damping_slope.smoothed_value();
    v.damping_scatter = p.damping_scatter.smoothed_value();
    v.weight = p.weight.smoothed_value();
    v.weight_slope = p.weight_slope.smoothed_value();
    v.weight_scatter = p.weight_scatter.smoothed_value();
    v.drive_pos = p.drive_pos.smoothed_value();
    v.drive_width = p.drive_width.smoothed_value();
    v.hardening = p.hardening.smoothed_value();
    v.damping_highs = p.damping_highs.smoothed_value();
    // A choice has no ramp, so its plain value is compared; every index other than Fixed gives
    // false.
    v.fixed_ends = p.boundary.value() == static_cast<int>(tamsel::Boundary::Fixed);
    return v;
}

ChainSettings chain_settings_from_params(const SynthParams& params) {
    return scale_chain_settings(chain_values_from_params(params));
}

} // namespace vorlane
