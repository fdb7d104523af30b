#pragma once

#include "src/dsp/scan.hpp"
#include "src/lib/filter_lanes.hpp"
#include "src/lib/lane_ops.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/lib/voice.hpp"
#include "src/lib/voice_lanes.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vorlane {

// A group's read heads side by side, one vector lane per voice: each lane does exactly what
// read_scan_tap does for its voice's heads, reading the chain in the frame's order or, where the
// voice band-limits, its shape. Inline: it is built into each build of the voices, `Ops` being
// that build's.
namespace head_lanes_detail {

// Where the lanes read: the displacements before the latest chain steps (from `prev`) and after
// them (from `cur`), at the point `r` between them, in floats from the first voice's chain; in
// the frame's order or, where `in_order` is set, in scan order already (a shape). Null `order`:
// every lane reads in scan order, and the lanes skip the order's loads.
struct LaneSource {
    const float* prev_base;
    const float* cur_base;
    const std::int32_t* order;
    LaneBits prev;
    LaneBits cur;
    LaneBits in_order;
    Lanes r;
};

// value_at, scan position n (0..63) of each lane.
template <class Ops>
[[gnu::always_inline]] inline void value_at(const LaneSource& s, const LaneBits& n, Lanes& out) {
    LaneBits m = n;
    if (s.order) {
        LaneBits ordered;
        Ops::gather(s.order, n, ordered);
        m = s.in_order ? n : ordered;
    }
    Lanes prev;
    Lanes cur;
    Ops::gather(s.prev_base, s.prev + m, prev);
    Ops::gather(s.cur_base, s.cur + m, cur);
    out = prev + (cur - prev) * s.r;
}

// Each lane's tap_point; lanes outside [0, 64) are worked out one by one.
template <class Ops>
[[gnu::always_inline]] inline void tap_points(const Lanes& position, LaneBits& k, Lanes& f) {
    const LaneBits inside = (position >= 0.0f) & (position < 64.0f);
    k = __builtin_convertvector(inside ? position : Lanes{}, LaneBits);
    f = position - __builtin_convertvector(k, Lanes);
    if (Ops::mask_bits(inside) != kAllLanes) [[unlikely]] {
        for (std::size_t i = 0; i < kLaneCount; ++i) {
            if (!inside[i]) {
                const scan_detail::TapPoint p = scan_detail::tap_point(position[i]);
                k[i] = static_cast<std::int32_t>(p.k);
                f[i] = p.f;
            }
        }
    }
}

// scan_detail::wrap_phase of each lane; lanes outside [0, 64) one by one.
template <class Ops> [[gnu::always_inline]] inline void wrap_phases(Lanes& p) {
    const LaneBits inside = (p >= 0.0f) & (p < 64.0f);
    if (Ops::mask_bits(inside) != kAllLanes) [[unlikely]] {
        for (std::size_t i = 0; i < kLaneCount; ++i) {
            p[i] = scan_detail::wrap_phase(p[i]);
        }
    }
}

// read_source_at of each lane.
template <class Ops>
[[gnu::always_inline]] inline void read_at(const LaneSource& s, const Lanes& position,
                                           const Lanes& cubic, Lanes& out) {
    constexpr std::int32_t kLast = kMassCount - 1;
    LaneBits k;
    Lanes f;
    tap_points<Ops>(position, k, f);
    Lanes y1;
    Lanes y2;
    value_at<Ops>(s, k, y1);
    value_at<Ops>(s, (k + 1) & kLast, y2);
    scan_detail::line_between(y1, y2, f, out);
    const LaneBits curved = cubic > 0.0f;
    if (Ops::mask_bits(curved) != 0) {
        Lanes y0;
        Lanes y3;
        value_at<Ops>(s, (k + kLast) & kLast, y0);
        value_at<Ops>(s, (k + 2) & kLast, y3);
        Lanes blended = out;
        scan_detail::blend_cubic(y0, y1, y2, y3, f, cubic, blended);
        out = curved ? blended : out;
    }
}

// A ScanStep per lane, its fields in order: inc, off, cubic, octave_cubic.
using LaneStep = filter_lanes_detail::Columns;

// One head of each lane: read_scan_tap.
template <class Ops>
[[gnu::always_inline]] inline void read_tap(const LaneSource& s, const LaneStep& step,
                                            float octave_mix, Lanes& main, Lanes& octave,
                                            Lanes& out) {
    const Lanes& inc = step.c0;
    const Lanes& off = step.c1;
    main += inc;
    wrap_phases<Ops>(main);
    read_at<Ops>(s, main + off, step.c2, out);
    if (!(octave_mix > 0.0f)) {
        return;
    }
    octave += 0.5f * inc;
    wrap_phases<Ops>(octave);
    Lanes below;
    read_at<Ops>(s, octave + off, step.c3, below);
    out += octave_mix * below;
}

} // namespace head_lanes_detail

// The heads of the group's voices (`voices`, lane by lane from the first) into the group's left
// and right, scaled by their levels; the band-limited voices' shapes are up to date. The phases
// of the lanes with a voice in `group` go on in `lanes`.
template <class Ops>
[[gnu::always_inline]] inline void read_head_group(FilterGroup& group, VoiceLanes& lanes,
                                                   std::span<Voice> voices, const SampleFrame& f) {
    using namespace head_lanes_detail;
    using filter_lanes_detail::load_lanes;
    using filter_lanes_detail::store_lanes;
    LaneBits voice;
    voice_offsets(voices.size(), voice);
    const Voice& first = voices.front();
    Lanes shape_inc;
    load_field(first.shape.inc, voice, shape_inc);
    LaneSource s{first.chain.prev_pos.data(),
                 first.chain.pos.data(),
                 f.scan_order_words.data(),
                 voice,
                 voice,
                 shape_inc != 0.0f,
                 {}};
    if (f.scan_order_identity || Ops::mask_bits(s.in_order) == kAllLanes) {
        s.order = nullptr;
    }
    // Where the first voice's shape lies from its chain; the same in every voice.
    const auto shape_prev = static_cast<std::int32_t>(first.shape.prev.data() - s.prev_base);
    const auto shape_cur = static_cast<std::int32_t>(first.shape.cur.data() - s.cur_base);
    s.prev += s.in_order ? LaneBits{} + shape_prev : LaneBits{};
    s.cur += s.in_order ? LaneBits{} + shape_cur : LaneBits{};
    load_field(first.chain.step_phase, voice, s.r);

    const LaneStep step_l{lanes.step_l[0], lanes.step_l[1], lanes.step_l[2], lanes.step_l[3]};
    const LaneStep step_r{lanes.step_r[0], lanes.step_r[1], lanes.step_r[2], lanes.step_r[3]};
    Lanes main_l = lanes.main_l;
    Lanes octave_l = lanes.octave_l;
    Lanes main_r = lanes.main_r;
    Lanes octave_r = lanes.octave_r;
    Lanes left;
    Lanes right;
    read_tap<Ops>(s, step_l, f.octave_mix, main_l, octave_l, left);
    read_tap<Ops>(s, step_r, f.octave_mix, main_r, octave_r, right);

    Lanes level;
    LaneBits rendered;
    load_lanes(group.level, level);
    std::memcpy(&rendered, group.rendered.data(), sizeof rendered);
    store_lanes(group.left, rendered ? level * left : Lanes{});
    store_lanes(group.right, rendered ? level * right : Lanes{});
    lanes.main_l = rendered ? main_l : lanes.main_l;
    lanes.main_r = rendered ? main_r : lanes.main_r;
    // Without the octave the heads leave its phases as they are.
    if (f.octave_mix > 0.0f) {
        lanes.octave_l = rendered ? octave_l : lanes.octave_l;
        lanes.octave_r = rendered ? octave_r : lanes.octave_r;
    }
}

} // namespace vorlane
