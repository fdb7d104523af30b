#pragma once

#include "platform/plugin/param_ref.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/presets/preset_record.hpp"

#include <cstdint>

namespace vorlane {

// Every parameter a preset sets, normalised, in the fixed order: the 59 sound values, the
// effects and their fixed defaults, the routes, the route extras, and the `preset` selector
// last unless preset_index is 255. Reads only ranges and defaults; the bend range and the
// velocity set are never touched. Editor thread.
platform::plugin::ParamChangeList preset_to_param_changes(const tamsel::PresetRecord& record,
                                                          SynthParams& params,
                                                          std::uint8_t preset_index);

// The same list written into `list`, which is cleared first and keeps its room, so a caller that
// builds it over and over allocates only the first time.
void fill_preset_param_changes(platform::plugin::ParamChangeList& list,
                               const tamsel::PresetRecord& record, SynthParams& params,
                               std::uint8_t preset_index);

// The linear gain of a preset's decibels: 0 at -100 dB or below and for NaN.
float preset_db_to_gain(float db);

} // namespace vorlane
