#pragma once

#include "tamsel/src/presets/preset_record.hpp"
#include "tools/sound_analysis/preset_figures.hpp"

#include <cstdint>

namespace vorlane::testing {

// The controllers set before the keys are struck.
struct Controllers {
    float mod_wheel = 0.0f;
    float pressure = 0.0f;
};

// A preset as the browser loads it (with the default routes), on a fresh instrument, playing
// one request: both outputs.
analysis::Stereo render_preset(const tamsel::PresetRecord& record, std::uint8_t index,
                               const analysis::NoteRequest& request,
                               const Controllers& controllers = {});

} // namespace vorlane::testing
