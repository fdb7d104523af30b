#pragma once

#include "src/lib/mod_routes.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/lib/voice.hpp"

namespace vorlane {

// The block loop's per-sample sums and the newest voice's published values.
struct VoiceMix {
    float left = 0.0f;
    float right = 0.0f;
    SourceValues published_sources{};
    TargetValues published_targets{};
    TargetValues fallback_targets{};
    bool newest_rendered = false;
};

// The targets the effects follow this sample: the newest voice's, or where it did not sound, those
// of its last published sources.
const TargetValues& effect_targets(VoiceMix& mix, const ActiveRoutes& routes);

// One sample of one active voice: fades, queued starts, envelopes, oscillators, modulation,
// chain steps, read heads, level, filter and pan, added into `mix`. Audio thread; no allocation.
void render_voice(Voice& voice, const SampleFrame& frame, VoiceMix& mix);

} // namespace vorlane
