#pragma once

#include "tamsel/src/params/fx_settings.hpp"

namespace vorlane::testing {

// The default effect values with every effect's mix set to `mix`.
inline tamsel::FxSettings every_mix(float mix) {
    tamsel::FxSettings s = tamsel::default_fx_settings;
    s.fxfilter_mix = s.dist_mix = s.chorus_mix = s.flanger_mix = mix;
    s.delay_mix = s.reverb_mix = s.eq_mix = mix;
    return s;
}

// The same values with all five EQ stages present: the EQ's heaviest load.
inline tamsel::FxSettings every_eq_stage(tamsel::FxSettings s) {
    s.eq_low_cut = 40.0f;
    s.eq_low_gain = 3.0f;
    s.eq_mid_gain = -4.0f;
    s.eq_high_gain = 2.0f;
    s.eq_high_cut = 15000.0f;
    return s;
}

} // namespace vorlane::testing
