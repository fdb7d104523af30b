#pragma once

#include "src/lib/lane_ops.hpp"
#include "src/lib/voice.hpp"

#include <cstddef>

namespace vorlane {

// What a group's voices carry from one sample to the next in their lanes, one lane per voice,
// so that no sample gathers it from the voices (and scatters it back):
// - the filters' memories and the heads' phases, which the lanes carry on. A voice's own fields
//   for them hold what a start or a reset sets, and its `lanes_stale` has its lane take those
//   before its next sample;
// - copies of its held filter gains, damping, pans and head steps, which its lane takes after
//   they change (`lanes_held_due`).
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
    Lanes a1{};
    Lanes a2{};
    Lanes a3{};
    Lanes damping{};
    Lanes pan_left{};
    Lanes pan_right{};
    // The heads' ScanSteps, field by field: inc, off, cubic, octave_cubic.
    Lanes step_l[4]{};
    Lanes step_r[4]{};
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

// Lane `lane` takes the voice's held filter gains, damping, pans and head steps.
inline void take_voice_held(VoiceLanes& lanes, std::size_t lane, const Voice& v) {
    lanes.a1[lane] = v.filter_l.a1;
    lanes.a2[lane] = v.filter_l.a2;
    lanes.a3[lane] = v.filter_l.a3;
    lanes.damping[lane] = v.held.damping;
    lanes.pan_left[lane] = v.held.pan_left;
    lanes.pan_right[lane] = v.held.pan_right;
    const ScanStep* steps[] = {&v.held.scan_left, &v.held.scan_right};
    Lanes* columns[] = {lanes.step_l, lanes.step_r};
    for (std::size_t k = 0; k < 2; ++k) {
        columns[k][0][lane] = steps[k]->inc;
        columns[k][1][lane] = steps[k]->off;
        columns[k][2][lane] = steps[k]->cubic;
        columns[k][3][lane] = steps[k]->octave_cubic;
    }
}

} // namespace vorlane
