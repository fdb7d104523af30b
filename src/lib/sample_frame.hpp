#pragma once

#include "src/dsp/band_limited_shape.hpp"
#include "src/dsp/chain_settings.hpp"
#include "src/dsp/scalar_math.hpp"
#include "src/dsp/scan.hpp"
#include "src/lib/envelope.hpp"
#include "src/lib/mod_routes.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/sound_param_table.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace vorlane {

// 2^octaves, skipping the power when there is no modulation.
inline float octave_factor(float octaves) {
    return octaves != 0.0f ? std::exp2(octaves) : 1.0f;
}

// Everything a voice reads for one sample, built once per sample by the block loop and shared
// by all voices of that sample. Voices never write it.
struct SampleFrame {
    // Fixed once per block.
    float sample_rate = 44100.0f;
    float inv_sample_rate = 1.0f / 44100.0f;
    float kill_step = 0.0f;      // 3 ms fades
    float retrigger_step = 0.0f; // 4 ms retrigger crossfade
    float bow_rise_step = 0.0f;
    float bow_fall_step = 0.0f;
    float transient_step = 0.0f;
    float filter_max_hz = 0.0f;
    float beats_per_second = 2.0f;
    float synced_drive_rate_hz = 0.0f; // used when drive_synced
    bool drive_synced = false;
    ScanOrder scan_order = build_scan_order(0, 1);
    ScanOrderWords scan_order_words = scan_order_words_of(scan_order); // the same, widened
    bool scan_order_identity = scan_order == kIdentityScanOrder;       // 0, 1, .., 63
    std::uint64_t newest_age = 0;
    bool any_active = false;

    // Rebuilt every sample.
    ChainParamValues chain{}; // smoothed chain parameters
    float drive_depth = tamsel::sound_defaults::drive_depth;
    float bow_pressure = tamsel::sound_defaults::bow_pressure;
    float bow_speed = tamsel::sound_defaults::bow_speed;
    float strike_pos = tamsel::sound_defaults::strike_pos;
    float strike_width = tamsel::sound_defaults::strike_width;
    float octave_mix = tamsel::sound_defaults::octave_mix;
    float filter_cutoff = tamsel::sound_defaults::filter_cutoff;
    float filter_resonance = tamsel::sound_defaults::filter_resonance;
    float filter_key_track = tamsel::sound_defaults::filter_key_track;
    float level_comp = tamsel::sound_defaults::level_comp;
    float sidechain_input = tamsel::sound_defaults::sidechain_input;
    EnvelopeSteps env1_steps = envelope_steps(EnvelopeTimes{}, 44100.0f);
    EnvelopeSteps env2_steps = envelope_steps(envelope_times(tamsel::env2_defaults), 44100.0f);
    float drive_rate_hz = tamsel::sound_defaults::drive_rate;
    std::uint8_t drive_shape = 0;
    std::uint8_t lfo1_shape = 0;
    std::uint8_t lfo2_shape = 0;
    float lfo1_step = 0.0f;
    float lfo2_step = 0.0f;
    // LFO delay times in seconds (0 when the set does not expose a delay).
    float lfo1_delay = 0.0f;
    float lfo2_delay = 0.0f;
    std::uint8_t filter_mode = 0;
    ActiveRoutes active_routes{};
    float midi_bend = 0.0f;
    float midi_wheel = 0.0f;
    float midi_pressure = 0.0f;
    float midi_breath = 0.0f;
    // Renewed whenever one of the four controllers above changes a bit.
    std::uint64_t controllers_serial = 0;
    float bend_factor = 1.0f;
    float detune_up = 1.0f;
    float detune_down = 1.0f;
    float tap_offset = 0.0f;
    float excite = 0.0f;
    std::optional<ChainSettings> shared_chain;
    float shared_level_comp = 1.0f;
    bool level_comp_shared = true;
    // Numbers that tell a voice whether what it holds is still current. chain_serial changes
    // each time the chain fields are derived anew (share_chain_if_unmodulated); fields_serial
    // changes after every change of any block or parameter field, the chain's included
    // (number_frame_fields). Numbers are unique across all frames, and 0 means none yet. The
    // other per-sample fields (bend factor, excite) carry no number: voices read them afresh.
    std::uint64_t chain_serial = 0;
    std::uint64_t fields_serial = 0;

    // The inputs the per-sample exponentials were last computed from. An exponential is
    // recomputed when its input differs from the one held here; they start as NaN, which equals
    // nothing, so the first sample always computes. Why: exp2 per sample is costly and the inputs
    // rarely move.
    float bend_seen = std::numeric_limits<float>::quiet_NaN();
    std::int32_t bend_range_seen = 0;
    float detune_seen = std::numeric_limits<float>::quiet_NaN();
    float excite_exponent_seen = std::numeric_limits<float>::quiet_NaN();
    float excite_coefficient = 0.0f;
};

// Block-wide fields from the rate, the tempo (absent or not finite: 120 BPM), the scan choices
// and the drive sync choice.
void prepare_block_fields(SampleFrame& frame, float sample_rate, std::optional<double> tempo,
                          std::int64_t scan_path, std::int64_t scan_stride,
                          std::int64_t drive_sync);

// The chain parameters a voice's targets move: the frame's smoothed values with its target values
// added. Inline: every voice needs them every sample.
struct ModulatedChainParams {
    float scan_rate;
    float stiffness;
    float tension;
    float damping;
    float weight;
    float drive_pos;
    float drive_width;
};
// The scan rate a voice's targets move the frame's to.
inline float modulated_scan_rate(const SampleFrame& f, const VoiceTargets& t) {
    const float octaves = 4.0f * t[target_index(tamsel::ModTarget::ScanRate)];
    return tamsel::clamp_finite(f.chain.scan_rate * octave_factor(octaves), 0.05f, 5000.0f);
}
// `scan_rate` is modulated_scan_rate(f, t): a caller that holds it spares the power.
inline ModulatedChainParams modulated_chain_params(const SampleFrame& f, const VoiceTargets& t,
                                                   float scan_rate) {
    using tamsel::ModTarget;
    const auto at = [&](ModTarget target) { return t[target_index(target)]; };
    const ChainParamValues& c = f.chain;
    return {
        scan_rate,
        c.stiffness + at(ModTarget::Stiffness),
        c.tension + at(ModTarget::Tension),
        c.damping + at(ModTarget::Damping),
        c.weight + at(ModTarget::Weight),
        wrap_unit(c.drive_pos + at(ModTarget::StrikePos) + at(ModTarget::DrivePos)),
        c.drive_width + at(ModTarget::StrikeWidth),
    };
}
inline ModulatedChainParams modulated_chain_params(const SampleFrame& f, const VoiceTargets& t) {
    return modulated_chain_params(f, t, modulated_scan_rate(f, t));
}

// A voice's chain parameters: the frame's, with the modulated ones in place.
ChainParamValues voice_chain_inputs(const SampleFrame& frame, const VoiceTargets& targets);
// The same, `scan_rate` being modulated_scan_rate(frame, targets).
ChainParamValues voice_chain_inputs(const SampleFrame& frame, const VoiceTargets& targets,
                                    float scan_rate);

// Those scaled into chain settings (bow fields left at their defaults; the voice fills them).
ChainSettings voice_chain_settings(const SampleFrame& frame, const VoiceTargets& targets);

// Drive level compensation: 1 when level_comp ≤ 0.
float level_compensation(const ChainSettings& settings, float level_comp);

// Gives the frame's fields a new number: every change of them ends with it.
void number_frame_fields(SampleFrame& frame);

// The sample-wide chain values, when no active route reaches the chain. Closes every change of
// the frame's chain parameters, level compensation or routes.
void share_chain_if_unmodulated(SampleFrame& frame);

} // namespace vorlane
