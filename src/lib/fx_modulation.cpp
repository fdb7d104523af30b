/*
 * Applies summed modulation to the effect settings. The target array holds the effect sums from
 * index 20 upward, and a table of member pointers in the same order turns each index into the
 * field to move, so one loop serves every effect.
 */
#include "src/lib/fx_modulation.hpp"

#include "src/lib/modulate_fx_value.hpp"

#include <array>

namespace vorlane {

namespace {

using tamsel::FxSettings;

constexpr std::uint8_t kFirstFxTarget = 20;

// The field of each effect target, in target order from 20.
constexpr std::array<float FxSettings::*, kFxTargetCount> kFxFields{
    &FxSettings::fxfilter_cutoff, &FxSettings::fxfilter_res,  &FxSettings::fxfilter_mix,
    &FxSettings::dist_drive,      &FxSettings::dist_tone,     &FxSettings::dist_mix,
    &FxSettings::chorus_rate,     &FxSettings::chorus_depth,  &FxSettings::chorus_mix,
    &FxSettings::flanger_rate,    &FxSettings::flanger_depth, &FxSettings::flanger_feedback,
    &FxSettings::flanger_mix,     &FxSettings::delay_time,    &FxSettings::delay_feedback,
    &FxSettings::delay_mix,       &FxSettings::reverb_size,   &FxSettings::reverb_damp,
    &FxSettings::reverb_mix,      &FxSettings::eq_low_gain,   &FxSettings::eq_mid_freq,
    &FxSettings::eq_mid_gain,     &FxSettings::eq_high_gain,
};

} // namespace

bool routes_reach_effects(const ModRouteTable& routes) {
    for (const ModRoute& r : routes) {
        if (route_is_active(r) && r.target >= kFirstFxTarget) {
            return true;
        }
    }
    return false;
}

void modulate_fx_settings(FxSettings& settings, const tamsel::FxParams& params,
                          const TargetValues& targets) {
    for (std::uint8_t k = 0; k < kFxTargetCount; ++k) {
        const float amount = targets[kFirstFxTarget + k];
        if (amount != 0.0f) {
            // The offset k picks the field and also goes to modulate_fx_value: targets[33] gives k
            // = 13, which is delay_time. Reordering the table alone would send amounts to other
            // fields.
            float& field = settings.*kFxFields[k];
            field = modulate_fx_value(params, k, field, amount);
        }
    }
}

} // namespace vorlane
