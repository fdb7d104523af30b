#pragma once

#include "tamsel/src/params/choices.hpp"

#include <cstdint>

namespace tamsel {

// The three-band EQ's values, named as they stand in FxSettings.
struct EqSettings {
    float eq_low_cut = 0.0f;
    float eq_low_freq = 0.0f;
    float eq_low_gain = 0.0f;
    float eq_mid_freq = 0.0f;
    float eq_mid_gain = 0.0f;
    float eq_mid_q = 0.0f;
    float eq_high_freq = 0.0f;
    float eq_high_gain = 0.0f;
    float eq_high_cut = 0.0f;

    friend bool operator==(const EqSettings&, const EqSettings&) = default;
};

// The effects' values as one plain record. Field names are the preset text's keys; the
// member initialisers are the default record (every mix 0 but the filter's and the EQ's).
struct FxSettings {
    float dist_drive = 1.0f;
    float dist_tone = 0.5f;
    float dist_mix = 0.0f;
    float chorus_rate = 0.6f;
    float chorus_depth = 4.0f;
    float chorus_delay = 12.0f;
    float chorus_mix = 0.0f;
    float delay_time = 0.3f;
    float delay_feedback = 0.35f;
    float delay_mix = 0.0f;
    float reverb_size = 0.6f;
    float reverb_damp = 0.5f;
    float reverb_width = 0.8f;
    float reverb_mix = 0.0f;
    float flanger_rate = 0.25f;
    float flanger_depth = 2.0f;
    float flanger_delay = 3.0f;
    float flanger_feedback = 0.5f;
    float flanger_mix = 0.0f;
    float fxfilter_cutoff = 2000.0f;
    float fxfilter_res = 0.2f;
    float fxfilter_mix = 1.0f;
    float eq_low_cut = 20.0f;
    float eq_low_freq = 120.0f;
    float eq_low_gain = 0.0f;
    float eq_mid_freq = 1000.0f;
    float eq_mid_gain = 0.0f;
    float eq_mid_q = 1.0f;
    float eq_high_freq = 6000.0f;
    float eq_high_gain = 0.0f;
    float eq_high_cut = 20000.0f;
    float eq_mix = 1.0f;
    // A FilterMode index, 0..3.
    std::uint8_t fxfilter_mode = static_cast<std::uint8_t>(FilterMode::Lowpass);

    friend bool operator==(const FxSettings&, const FxSettings&) = default;
};

inline constexpr FxSettings default_fx_settings{};

constexpr EqSettings eq_settings(const FxSettings& fx) {
    return {fx.eq_low_cut, fx.eq_low_freq,  fx.eq_low_gain,  fx.eq_mid_freq, fx.eq_mid_gain,
            fx.eq_mid_q,   fx.eq_high_freq, fx.eq_high_gain, fx.eq_high_cut};
}

inline constexpr EqSettings default_eq_settings = eq_settings(default_fx_settings);

// Mode bytes beyond the table read as Lowpass.
constexpr std::uint8_t fx_filter_mode_byte(std::int64_t mode_index) {
    return static_cast<std::uint8_t>(choice_table<FilterMode>().clamp_index(mode_index));
}

} // namespace tamsel
