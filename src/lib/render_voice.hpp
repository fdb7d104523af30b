#pragma once

#include "src/lib/mod_routes.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/lib/voice.hpp"
#include "src/lib/voice_lanes.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace vorlane {

// Where an LFO's waveform is read on one sample; its value follows only where it is heard.
struct LfoReading {
    float phase = 0.0f;
    float held = 0.0f;
    float time = 0.0f;
    float delay = 0.0f;
    std::uint8_t shape = 0;
};

// What the newest voice's published values come from at its latest sample. They are worked out
// only when read (the effects, the block end), as most samples need neither.
struct PendingPublish {
    RouteInputs inputs{};
    ActiveRoutes routes{};
    std::array<LfoReading, 2> lfos{};
    bool due = false;
};

// The block loop's per-sample sums and the newest voice's published values.
struct VoiceMix {
    float left = 0.0f;
    float right = 0.0f;
    SourceValues published_sources{};
    TargetValues published_targets{};
    TargetValues fallback_targets{};
    PendingPublish pending{};
    bool newest_rendered = false;
};

// Brings published_sources and published_targets up to the newest voice's latest sample.
void settle_published(VoiceMix& mix);

// The targets the effects follow this sample: the newest voice's, or where it did not sound, those
// of its last published sources.
const TargetValues& effect_targets(VoiceMix& mix, const ActiveRoutes& routes);

// One sample of each active voice, in index order: fades, queued starts, envelopes, oscillators,
// modulation, chain steps, read heads, level, filter and pan, added into `mix`. Audio thread; no
// allocation.
// `lanes` holds one VoiceLanes for each eight voices.
void render_voices(std::span<Voice> voices, std::span<VoiceLanes> lanes, const SampleFrame& frame,
                   VoiceMix& mix);

} // namespace vorlane
