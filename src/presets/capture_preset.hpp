#pragma once

#include "src/params/synth_params.hpp"
#include "tamsel/src/presets/preset_record.hpp"

namespace vorlane {

// The current values as a preset: plain values as the engine reads them, choices beyond their
// table as the first value, the gain in decibels (-100 at or below 0.00001, NaN included).
// Plain atomic loads one by one, so automation may mix values from before and after a change.
tamsel::PresetRecord capture_preset_record(const SynthParams& params);

// 20 log10(max(gain, 0.00001)) in single precision.
float gain_to_preset_db(float gain);

} // namespace vorlane
