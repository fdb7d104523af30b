#pragma once

#include "src/lib/lane_ops.hpp"
#include "src/lib/voice.hpp"

#include <cstddef>

namespace vorlane {

// What a group's voices carry from one sample to the next in their lanes, one lane per voice:
// the filters' memories and the heads' phases. They live here as lanes, so that no sample gathers
// them from the voices and scatters them back. A voice's own fields for them hold what a start
// or a reset sets, and its `lanes_stale` has its lane take those before its next sample.
// Aligned for AVX2 even where the build's own vectors are narrower.
struct alignas(32) VoiceLanes {
    Lanes ic1_l{};
    Lanes ic2_l{};
    Lanes ic1_r{};
    Lanes ic2_r{};
    Lanes main_l{};
    Lanes octave_l{};
    Lanes main_r{};
    Lanes octave_r{};
};

// Lane `lane` takes the voice's filter memories and head phases.
inline void take_voice_state(VoiceLanes& lanes, std::size_t lane, const Voice& v) {
    lanes.ic1_l[lane] = v.filter_l.ic1;
    lanes.ic2_l[lane] = v.filter_l.ic2;
    lanes.ic1_r[lane] = v.filter_r.ic1;
    lanes.ic2_r[lane] = v.filter_r.ic2;
    lanes.main_l[lane] = v.tap_l.main;
    lanes.octave_l[lane] = v.tap_l.octave;
    lanes.main_r[lane] = v.tap_r.main;
    lanes.octave_r[lane] = v.tap_r.octave;
}

} // namespace vorlane
