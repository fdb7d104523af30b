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
    TargetValues fx_targets{};
    bool newest_rendered = false;
};

// One sample of one active voice: fades, queued starts, envelopes, oscillators, modulation,
// chain steps, read heads, level, filter and pan, added into `mix`. Audio thread; no allocation.
void render_voice(Voice& voice, const SampleFrame& frame, VoiceMix& mix);

} // namespace vorlane
