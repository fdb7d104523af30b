#pragma once

#include "src/lib/lane_ops.hpp"
#include "src/lib/route_lanes.hpp"
#include "src/lib/voice.hpp"

#include <cstddef>
#include <cstdint>

namespace vorlane {

// What a group's voices carry from one sample to the next in their lanes, one lane per voice,
// so that no sample gathers it from the voices (and scatters it back):
// - the filters' memories and the heads' phases, which the lanes carry on. A voice's own fields
//   for them hold what a start or a reset sets, and its `lanes_stale` has its lane take those
//   before its next sample;
// - its oscillators' phases, which the lanes carry on, and their offsets, which only a start
//   sets: the lane takes them from each start;
// - copies of its held filter gains, damping, pans, head steps and drive step, which its lane
//   takes after they change (`lanes_held_due`);
// - copies of its steady route inputs and sums, which its lane takes with the above and after
//   they change, beside the sample's envelope and LFO inputs (RouteLanes);
// - its envelopes, whose levels are those envelope inputs, and the time since its start: its
//   lane takes them from each start, and alone carries them on.
// An oscillator of each lane's voice.
struct OscLanes {
    Lanes phase{};
    Lanes offset{};
};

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
    OscLanes lfo1{};
    OscLanes lfo2{};
    OscLanes drive{};
    Lanes drive_step{};
    LaneBits env1_stage{};
    LaneBits env2_stage{};
    Lanes time_since_start{}; // seconds
    RouteLanes routes{};
};

// Lane `lane` takes the envelopes and oscillators a start set the voice, and counts the time
// from it.
inline void take_voice_start(VoiceLanes& lanes, std::size_t lane, const Voice& v) {
    lanes.drive.phase[lane] = v.drive_osc.phase;
    lanes.drive.offset[lane] = v.drive_phase_offset;
    lanes.lfo1.phase[lane] = v.lfo1.phase;
    lanes.lfo1.offset[lane] = v.lfo1_phase_offset;
    lanes.lfo2.phase[lane] = v.lfo2.phase;
    lanes.lfo2.offset[lane] = v.lfo2_phase_offset;
    lanes.time_since_start[lane] = 0.0f;
    lanes.routes.inputs[source_index(tamsel::ModSource::Env1)][lane] = v.env1.level;
    lanes.routes.inputs[source_index(tamsel::ModSource::Env2)][lane] = v.env2.level;
    lanes.env1_stage[lane] = static_cast<std::int32_t>(v.env1.stage);
    lanes.env2_stage[lane] = static_cast<std::int32_t>(v.env2.stage);
}

struct VoiceEnvelopes {
    EnvelopeState env1;
    EnvelopeState env2;
};

// The envelopes of lane `lane`'s voice as they stand.
inline VoiceEnvelopes current_envelopes(const VoiceLanes& lanes, std::size_t lane) {
    return {{lanes.routes.inputs[source_index(tamsel::ModSource::Env1)][lane],
             static_cast<EnvelopeStage>(lanes.env1_stage[lane])},
            {lanes.routes.inputs[source_index(tamsel::ModSource::Env2)][lane],
             static_cast<EnvelopeStage>(lanes.env2_stage[lane])}};
}

// Lane `lane` takes the voice's filter memories, head phases and kept route values.
inline void take_voice_state(VoiceLanes& lanes, std::size_t lane, const Voice& v) {
    lanes.ic1_l[lane] = v.filter_l.ic1;
    lanes.ic2_l[lane] = v.filter_l.ic2;
    lanes.ic1_r[lane] = v.filter_r.ic1;
    lanes.ic2_r[lane] = v.filter_r.ic2;
    lanes.main_l[lane] = v.tap_l.main;
    lanes.octave_l[lane] = v.tap_l.octave;
    lanes.main_r[lane] = v.tap_r.main;
    lanes.octave_r[lane] = v.tap_r.octave;
    take_steady_inputs(lanes.routes, lane, v.route_inputs.values);
    take_steady_sums(lanes.routes, lane, v.route_sums);
}

// Lane `lane` takes the voice's held filter gains, damping, pans, head steps and drive step.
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
    lanes.drive_step[lane] = v.held.drive_step;
}

// Where each lane's voice of a group of `count` starts from the first one, in floats; lanes past
// them read the first one, and are dropped.
[[gnu::always_inline]] inline void voice_offsets(std::size_t count, LaneBits& out) {
    static_assert(sizeof(Voice) % sizeof(float) == 0);
    constexpr auto kStride = static_cast<std::int32_t>(sizeof(Voice) / sizeof(float));
    const LaneBits lane{0, 1, 2, 3, 4, 5, 6, 7};
    out = lane < static_cast<std::int32_t>(count) ? lane * kStride : LaneBits{};
}

// A float field of each lane's voice (`voice`: voice_offsets); `field` is the first voice's.
// Element by element, as each voice's sample has just stored them one by one.
[[gnu::always_inline]] inline void load_field(const float& field, const LaneBits& voice,
                                              Lanes& out) {
    BaselineLaneOps::gather(&field, voice, out);
}

} // namespace vorlane
