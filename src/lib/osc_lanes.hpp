#pragma once

#include "src/lib/lane_ops.hpp"
#include "src/lib/oscillator.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/lib/voice.hpp"
#include "src/lib/voice_lanes.hpp"
#include "tamsel/src/params/choices.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vorlane {

// A group's oscillators side by side, one vector lane per voice: each lane steps as step_osc and
// reads as osc_shape_value do for its voice. Lanes outside step_osc's quick range and
// sample-and-hold draws are left to the voices one by one, which is rare. Inline: it is built
// into each build of the voices, `Ops` being that build's.

// One oscillator of a group's voices at one sample, lane by lane.
struct OscReadings {
    alignas(32) std::array<float, kLaneCount> phase; // where the waveform is read
    alignas(32) std::array<float, kLaneCount> next;  // the phase after the step
    // The LFOs': the waveform with its delay's fade where a route hears it, else 0. The drive's:
    // the waveform, but sample-and-hold's.
    alignas(32) std::array<float, kLaneCount> value;
};

// The drive steps ahead of what its voice holds: each voice takes its lane's step where it holds
// the step the lane took, and steps on its own otherwise.
struct OscGroup {
    OscReadings lfo1;
    OscReadings lfo2;
    OscReadings drive;
    unsigned drive_quick; // lanes whose drive step lay in step_osc's quick range
    unsigned drive_wraps;
};

namespace osc_lanes_detail {

[[gnu::always_inline]] inline void store(std::array<float, kLaneCount>& a, const Lanes& v) {
    std::memcpy(a.data(), &v, sizeof v);
}

[[gnu::always_inline]] inline void load(const std::array<float, kLaneCount>& a, Lanes& v) {
    std::memcpy(&v, a.data(), sizeof v);
}

using LaneWords = std::uint32_t __attribute__((vector_size(32)));

// All bits set in the lanes where each of the values lies in [+0, 1), told by the largest of
// their bits as step_osc does: one unsigned max a value instead of two compares.
template <class... X>
[[gnu::always_inline]] inline void all_in_unit(LaneBits& within, const Lanes& first,
                                               const X&... xs) {
    auto largest = reinterpret_cast<LaneWords>(first);
    for (const Lanes& x : {xs...}) {
        const auto bits = reinterpret_cast<LaneWords>(x);
        largest = bits > largest ? bits : largest;
    }
    within = largest < osc_detail::kUnitBits;
}

constexpr auto kSampleAndHold = static_cast<std::uint8_t>(tamsel::LfoShape::SampleAndHold);

// The frame's fields of one LFO.
struct LfoFields {
    float step;
    float delay;
    std::uint8_t shape;
    bool heard;
};

// One LFO of the `live` lanes, their voices in `voices` (`voice`: voice_offsets).
template <class Ops>
[[gnu::always_inline]] inline void
step_lfo_lanes(OscLanes& lanes, OscState Voice::*state, const LfoFields& lfo,
               const Lanes& time_since_start, unsigned live, std::span<Voice> voices,
               const LaneBits& voice, OscReadings& out) {
    LaneBits quick;
    all_in_unit(quick, lanes.phase, lanes.offset);
    Lanes next = lanes.phase;
    LaneBits wraps;
    Lanes read;
    step_within_unit(next, lanes.offset, Lanes{} + lfo.step, wraps, read);
    store(out.phase, read);
    store(out.next, next);
    const bool quick_step = osc_detail::float_bits(lfo.step) < osc_detail::kUnitBits;
    const unsigned slow = live & ~(quick_step ? Ops::mask_bits(quick) : 0u);
    const unsigned draws = lfo.shape == kSampleAndHold ? live & ~slow & Ops::mask_bits(wraps) : 0u;
    if ((slow | draws) != 0) [[unlikely]] {
        for (std::size_t i = 0; i < voices.size(); ++i) {
            OscState& s = voices[i].*state;
            if ((slow >> i & 1) != 0) {
                // The lane carries the phase on; the voice's own takes it for the step.
                s.phase = lanes.phase[i];
                out.phase[i] = step_osc(s, lanes.offset[i], lfo.step, lfo.shape);
                out.next[i] = s.phase;
            } else if ((draws >> i & 1) != 0) {
                draw_held_value(s);
            }
        }
    }
    LaneBits stepped;
    lanes_of(live, stepped);
    load(out.next, next);
    lanes.phase = stepped ? next : lanes.phase;
    if (!lfo.heard) {
        store(out.value, Lanes{});
        return;
    }
    Lanes wave;
    if (lfo.shape == kSampleAndHold) {
        load_field((voices.front().*state).held, voice, wave);
    } else {
        load(out.phase, read);
        osc_wave_to(lfo.shape, read, wave);
    }
    if (lfo.delay > 0.0f) {
        // lfo_delay_fade's clamp: NaN gives 0.
        Lanes fade = (time_since_start - lfo.delay) / (0.5f * lfo.delay);
        fade = fade > 0.0f ? fade : Lanes{};
        fade = fade < 1.0f ? fade : Lanes{} + 1.0f;
        wave *= fade;
    }
    store(out.value, wave);
}

} // namespace osc_lanes_detail

// The LFOs of the `live` lanes, their voices in `voices`, and the drive of every lane ahead: its
// phase goes on only in keep_drive_phases.
template <class Ops>
[[gnu::always_inline]] inline void step_group_oscillators(OscGroup& osc, VoiceLanes& lanes,
                                                          std::span<Voice> voices, unsigned live,
                                                          const SampleFrame& f) {
    using namespace osc_lanes_detail;
    LaneBits voice;
    voice_offsets(voices.size(), voice);
    const ActiveRoutes& routes = f.active_routes;
    step_lfo_lanes<Ops>(
        lanes.lfo1, &Voice::lfo1,
        {f.lfo1_step, f.lfo1_delay, f.lfo1_shape, routes.reads(tamsel::ModSource::Lfo1)},
        lanes.time_since_start, live, voices, voice, osc.lfo1);
    step_lfo_lanes<Ops>(
        lanes.lfo2, &Voice::lfo2,
        {f.lfo2_step, f.lfo2_delay, f.lfo2_shape, routes.reads(tamsel::ModSource::Lfo2)},
        lanes.time_since_start, live, voices, voice, osc.lfo2);

    const OscLanes& drive = lanes.drive;
    Lanes next = drive.phase;
    LaneBits wraps;
    Lanes read;
    step_within_unit(next, drive.offset, lanes.drive_step, wraps, read);
    store(osc.drive.next, next);
    if (f.drive_shape != kSampleAndHold) {
        Lanes wave;
        osc_wave_to(f.drive_shape, read, wave);
        store(osc.drive.value, wave);
    }
    LaneBits quick;
    all_in_unit(quick, drive.phase, drive.offset, lanes.drive_step);
    osc.drive_quick = Ops::mask_bits(quick);
    osc.drive_wraps = Ops::mask_bits(wraps);
}

// The drive's reading for lane `lane`'s voice, which holds `step`; its phase goes on in `osc`.
inline float drive_reading(Voice& v, float step, std::uint8_t shape, OscGroup& osc,
                           const VoiceLanes& lanes, std::size_t lane) {
    using osc_lanes_detail::kSampleAndHold;
    const bool taken =
        (osc.drive_quick >> lane & 1) != 0 &&
        std::bit_cast<std::uint32_t>(step) == std::bit_cast<std::uint32_t>(lanes.drive_step[lane]);
    if (!taken) [[unlikely]] {
        // The lane carries the phase on; the voice's own takes it for the step.
        v.drive_osc.phase = lanes.drive.phase[lane];
        const float d = advance_osc(v.drive_osc, v.drive_phase_offset, step, shape);
        osc.drive.next[lane] = v.drive_osc.phase;
        return d;
    }
    if (shape != kSampleAndHold) {
        return osc.drive.value[lane];
    }
    if ((osc.drive_wraps >> lane & 1) != 0) {
        draw_held_value(v.drive_osc);
    }
    return v.drive_osc.held;
}

// The drive phases of the lanes whose voices reached their drive (`rendered`, all bits set there)
// go on.
[[gnu::always_inline]] inline void keep_drive_phases(VoiceLanes& lanes, const OscGroup& osc,
                                                     const LaneBits& rendered) {
    Lanes next;
    osc_lanes_detail::load(osc.drive.next, next);
    lanes.drive.phase = rendered ? next : lanes.drive.phase;
}

} // namespace vorlane
