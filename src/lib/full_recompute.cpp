/*
 * Marks caches as out of date without touching the signal itself, for every voice whether it
 * sounds or not. A newly added cache needs its reset here too, or the comparison render would go
 * on using the kept value.
 */
#include "src/lib/full_recompute.hpp"

#include "tamsel/src/effects/effect_caches.hpp"

#include <limits>

namespace vorlane {
namespace {

// NaN equals nothing, not even itself, so no new input can match it.
constexpr float kNothingSeen = std::numeric_limits<float>::quiet_NaN();

void forget_voice_values(Voice& v) {
    v.held.fields_serial = 0;
    v.held.chain_serial = 0;
    v.route_sums.routes_serial = 0;
    v.route_inputs.steady_due = true;
    v.chain_cache.valid = false;
    v.chain.cached_settings = MassChain::absent_settings();
    v.cutoff_factor.exponent = kNothingSeen;
    tamsel::forget_svf_coefficients(v.filter_l);
    tamsel::forget_svf_coefficients(v.filter_r);
    v.lanes_held_due = true;
}

} // namespace

void forget_held_values(SynthPlugin& plugin, SampleFrame& frame) {
    frame.bend_seen = kNothingSeen;
    frame.detune_seen = kNothingSeen;
    frame.excite_exponent_seen = kNothingSeen;
    for (Voice& v : plugin.voices) {
        forget_voice_values(v);
    }
    tamsel::forget_effect_caches(plugin.effects);
}

} // namespace vorlane
