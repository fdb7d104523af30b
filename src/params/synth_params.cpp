#include "src/params/synth_params.hpp"

#include "platform/plugin/value_texts.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"

#include <cmath>

namespace vorlane {
namespace {

using platform::plugin::FloatRange;
using platform::plugin::IntRange;
using platform::plugin::SmoothingStyle;
using tamsel::new_choice_param;
using tamsel::new_plain_float_param;

FloatParameter linear_param(const char* name, float default_value, float min, float max) {
    return new_plain_float_param(name, default_value, FloatRange::linear(min, max));
}

FloatParameter hz_param(const char* name, float default_value, FloatRange range, int decimals,
                        float smoothing_ms = 20.0f) {
    return FloatParameter(name, default_value, range)
        .with_smoothing(SmoothingStyle::linear(smoothing_ms))
        .with_unit(" Hz")
        .with_value_to_text(platform::plugin::rounded_decimals_conversion(decimals));
}

float decibels_to_gain(float db) {
    return db > -100.0f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

// Each group lists the parameters its per-sample rebuild reads.
void assign_synth_change_groups(SynthParams& p) {
    using platform::plugin::assign_change_groups;
    assign_change_groups({p.stiffness, p.stiffness_slope, p.tension, p.tension_slope, p.damping,
                          p.damping_slope, p.weight, p.weight_slope, p.stiffness_scatter,
                          p.tension_scatter, p.weight_scatter, p.damping_scatter, p.scan_rate,
                          p.drive_pos, p.drive_width, p.level_comp, p.boundary, p.hardening,
                          p.damping_highs},
                         kChainGroup);
    assign_change_groups({p.drive_rate, p.drive_depth, p.drive_shape, p.detune, p.stereo_width,
                          p.sidechain_input, p.bow_pressure, p.bow_speed, p.strike_pos,
                          p.strike_width, p.octave_mix},
                         kVoiceGroup);
    assign_change_groups({p.filter_mode, p.filter_cutoff, p.filter_resonance, p.filter_key_track},
                         kFilterGroup);
    for (tamsel::EnvelopeParams* env : {&p.env1, &p.env2}) {
        assign_change_groups(tamsel::envelope_param_entries(*env), kEnvelopeGroup);
    }
    for (tamsel::LfoParams* lfo : {&p.lfo1, &p.lfo2}) {
        assign_change_groups(tamsel::lfo_param_entries(*lfo), kLfoGroup);
    }
    assign_change_groups(tamsel::collect_route_param_entries(p.mod_matrix), kRouteGroup);
    tamsel::assign_fx_change_groups(p.fx, 1u << kFirstEffectGroupBit);
    assign_change_groups({p.gain}, kGainGroup);
}

} // namespace

IntParameter new_bend_range_param() {
    return IntParameter("Bend Range", 2, IntRange::linear(0, 24)).with_unit(" st");
}

FloatParameter new_gain_param(float default_db, float max_db) {
    constexpr float min_gain = 0.001f; // -60 dB
    const float max_gain = decibels_to_gain(max_db);
    // Puts the knob's middle on the decibel value halfway between -60 dB and the maximum.
    const float mid_gain = decibels_to_gain((max_db - 60.0f) / 2.0f);
    const float skew = std::log(0.5f) / std::log((mid_gain - min_gain) / (max_gain - min_gain));
    return FloatParameter("Gain", decibels_to_gain(default_db),
                          FloatRange::skewed(min_gain, max_gain, skew))
        .with_smoothing(SmoothingStyle::logarithmic(50.0f))
        .with_unit(" dB")
        .with_value_to_text(platform::plugin::gain_db_conversion(2))
        .with_text_to_value(platform::plugin::gain_db_parser());
}

SynthParams::SynthParams()
    : preset(new_choice_param("Preset", tamsel::FactoryPresetChoice::Init)
                 .with_flags(platform::plugin::kParamNonAutomatable)),
      strike_pos(linear_param("Strike Position", 0.25f, 0.0f, 1.0f)),
      strike_width(linear_param("Strike Width", 0.2f, 0.05f, 1.0f)),
      strike_amount(linear_param("Strike Amount", 0.8f, 0.0f, 2.0f)),
      pluck_amount(linear_param("Pluck Amount", 0.0f, 0.0f, 2.0f)),
      strike_shape(new_choice_param("Strike Shape", tamsel::StrikeShape::Hann)),
      bow_pressure(linear_param("Bow Pressure", 0.0f, 0.0f, 1.0f)),
      bow_speed(linear_param("Bow Speed", 0.5f, 0.0f, 1.0f)),
      stiffness(linear_param("Stiffness", 0.45f, 0.0f, 1.0f)),
      stiffness_slope(linear_param("Stiffness Slope", 0.0f, -1.0f, 1.0f)),
      tension(linear_param("Tension", 0.2f, 0.0f, 1.0f)),
      tension_slope(linear_param("Tension Slope", 0.0f, -1.0f, 1.0f)),
      damping(linear_param("Damping", 0.1f, 0.0f, 1.0f)),
      damping_slope(linear_param("Damping Slope", 0.0f, -1.0f, 1.0f)),
      damping_highs(linear_param("Damping Highs", 0.0f, 0.0f, 1.0f)),
      weight(linear_param("Weight", 0.5f, 0.0f, 1.0f)),
      weight_slope(linear_param("Weight Slope", 0.0f, -1.0f, 1.0f)),
      stiffness_scatter(linear_param("Stiffness Scatter", 0.0f, 0.0f, 1.0f)),
      tension_scatter(linear_param("Tension Scatter", 0.0f, 0.0f, 1.0f)),
      weight_scatter(linear_param("Weight Scatter", 0.0f, 0.0f, 1.0f)),
      damping_scatter(linear_param("Damping Scatter", 0.0f, 0.0f, 1.0f)),
      retrigger(new_choice_param("Chain Retrigger", tamsel::RetriggerMode::Reset)),
      boundary(new_choice_param("Boundary", tamsel::Boundary::Ring)),
      hardening(linear_param("Hardening", 0.0f, 0.0f, 1.0f)),
      octave_mix(linear_param("Octave Mix", 0.0f, 0.0f, 1.0f)),
      scan_rate(
          hz_param("Scan Rate", 1500.0f, FloatRange::skewed(0.05f, 5000.0f, 0.25f), 0, 50.0f)),
      drive_rate(hz_param("Drive Rate", 1.5f,
                          FloatRange::skewed(0.05f, 20.0f, FloatRange::skew_factor(-1.5f)), 2)),
      drive_depth(linear_param("Drive Depth", 0.25f, 0.0f, 1.0f)),
      drive_pos(linear_param("Drive Position", 0.7f, 0.0f, 1.0f)),
      drive_width(linear_param("Drive Width", 0.25f, 0.05f, 1.0f)),
      drive_shape(new_choice_param("Drive Shape", tamsel::LfoShape::Sine)),
      sidechain_input(linear_param("Sidechain Input", 0.0f, 0.0f, 1.0f)),
      scan_path(new_choice_param("Scan Path", tamsel::ScanPath::Ring)),
      scan_stride(new_choice_param("Scan Stride", tamsel::ScanStride::X1)),
      drive_sync(new_choice_param("Drive Sync", tamsel::SyncDivision::Off)),
      lfo_start(new_choice_param("LFO Start Phase", tamsel::LfoStartPhase::Random)),
      filter_mode(new_choice_param("Filter Mode", tamsel::FilterMode::Lowpass)),
      filter_cutoff(hz_param("Filter Cutoff", 8000.0f,
                             FloatRange::skewed(40.0f, 18000.0f, FloatRange::skew_factor(-1.5f)),
                             0)),
      filter_resonance(linear_param("Filter Resonance", 0.1f, 0.0f, 1.0f)),
      filter_key_track(linear_param("Filter Key Track", 0.0f, 0.0f, 1.0f)),
      env1(tamsel::new_envelope_params("Env 1", {0.01f, 0.4f, 0.6f, 0.6f})),
      env2(tamsel::new_envelope_params("Env 2", {0.005f, 0.2f, 0.0f, 0.2f})),
      lfo1(tamsel::lfo_with_delay(
          tamsel::lfo_with_sync(tamsel::new_lfo_params("LFO 1", 0.5f, tamsel::LfoShape::Sine)))),
      lfo2(tamsel::lfo_with_delay(tamsel::lfo_with_sync(
          tamsel::new_lfo_params("LFO 2", 2.0f, tamsel::LfoShape::Triangle)))),
      mod_matrix(tamsel::new_mod_matrix_params()), bend_range(new_bend_range_param()),
      vel(tamsel::new_velocity_params(1.0f)),
      fx(tamsel::new_fx_params(tamsel::default_fx_settings)),
      detune(linear_param("Detune", 0.4f, 0.0f, 1.0f)), gain(new_gain_param(-12.0f, 0.0f)),
      stereo_width(linear_param("Stereo Width", 0.0f, 0.0f, 1.0f)),
      level_comp(linear_param("Level Compensation", 1.0f, 0.0f, 1.0f)),
      zoom(std::make_shared<std::atomic<float>>(1.0f)) {
    assign_synth_change_groups(*this);
    report_changes();
}

ParamList SynthParams::param_list() {
    return synth_param_list(*this);
}

FieldMap SynthParams::save_fields() const {
    return save_param_fields(*this);
}

void SynthParams::load_fields(const FieldMap& fields) {
    load_param_fields(*this, fields);
}

std::shared_ptr<SynthParams> new_synth_params() {
    return std::make_shared<SynthParams>();
}

void request_sound_reset(SynthParams& params) {
    params.reset_requested.store(true, std::memory_order_release);
}

bool take_sound_reset_request(SynthParams& params) {
    return params.reset_requested.exchange(false, std::memory_order_acq_rel);
}

} // namespace vorlane
