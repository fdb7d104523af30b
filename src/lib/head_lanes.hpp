#pragma once

#include "src/dsp/scan.hpp"
#include "src/lib/filter_lanes.hpp"
#include "src/lib/lane_ops.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/lib/voice.hpp"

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
// the frame's order or, where `in_order` is set, in scan order already (a shape).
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
    LaneBits ordered;
    Ops::gather(s.order, n, ordered);
    const LaneBits m = s.in_order ? n : ordered;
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

// A ScanStep per lane.
struct LaneStep {
    Lanes inc;
    Lanes off;
    Lanes cubic;
    Lanes octave_cubic;
};

// One head of each lane: read_scan_tap.
template <class Ops>
[[gnu::always_inline]] inline void read_tap(const LaneSource& s, const LaneStep& step,
                                            float octave_mix, Lanes& main, Lanes& octave,
                                            Lanes& out) {
    main += step.inc;
    wrap_phases<Ops>(main);
    read_at<Ops>(s, main + step.off, step.cubic, out);
    if (!(octave_mix > 0.0f)) {
        return;
    }
    octave += 0.5f * step.inc;
    wrap_phases<Ops>(octave);
    Lanes below;
    read_at<Ops>(s, octave + step.off, step.octave_cubic, below);
    out += octave_mix * below;
}

// Loads a float field of each lane's voice (`voice`: where it starts from the first one, in
// floats); `field` is the first voice's.
template <class Ops>
[[gnu::always_inline]] inline void load_field(const float& field, const LaneBits& voice,
                                              Lanes& out) {
    Ops::gather(&field, voice, out);
}

template <class Ops>
[[gnu::always_inline]] inline void load_step(const ScanStep& first, const LaneBits& voice,
                                             LaneStep& out) {
    load_field<Ops>(first.inc, voice, out.inc);
    load_field<Ops>(first.off, voice, out.off);
    load_field<Ops>(first.cubic, voice, out.cubic);
    load_field<Ops>(first.octave_cubic, voice, out.octave_cubic);
}

} // namespace head_lanes_detail

// The heads of the group's voices (`voices`, lane by lane from the first) into the group's left
// and right, scaled by their levels; the band-limited voices' shapes are up to date.
template <class Ops>
[[gnu::always_inline]] inline void read_head_group(FilterGroup& group, std::span<Voice> voices,
                                                   const SampleFrame& f) {
    using namespace head_lanes_detail;
    using filter_lanes_detail::load_lanes;
    using filter_lanes_detail::store_lanes;
    static_assert(sizeof(Voice) % sizeof(float) == 0);
    constexpr auto kStride = static_cast<std::int32_t>(sizeof(Voice) / sizeof(float));
    const LaneBits lane{0, 1, 2, 3, 4, 5, 6, 7};
    // Lanes past the group's voices read the first one, and are dropped.
    const LaneBits voice =
        lane < static_cast<std::int32_t>(voices.size()) ? lane * kStride : LaneBits{};
    const Voice& first = voices.front();
    Lanes shape_inc;
    load_field<Ops>(first.shape.inc, voice, shape_inc);
    LaneSource s{first.chain.prev_pos.data(), first.chain.pos.data(), f.scan_order_words.data(),
                 voice, voice, shape_inc != 0.0f, {}};
    // Where the first voice's shape lies from its chain; the same in every voice.
    const auto shape_prev = static_cast<std::int32_t>(first.shape.prev.data() - s.prev_base);
    const auto shape_cur = static_cast<std::int32_t>(first.shape.cur.data() - s.cur_base);
    s.prev += s.in_order ? LaneBits{} + shape_prev : LaneBits{};
    s.cur += s.in_order ? LaneBits{} + shape_cur : LaneBits{};
    load_field<Ops>(first.chain.step_phase, voice, s.r);

    Lanes main_l;
    Lanes main_r;
    Lanes octave_l;
    Lanes octave_r;
    load_field<Ops>(first.tap_l.main, voice, main_l);
    load_field<Ops>(first.tap_r.main, voice, main_r);
    load_field<Ops>(first.tap_l.octave, voice, octave_l);
    load_field<Ops>(first.tap_r.octave, voice, octave_r);
    LaneStep step_l;
    LaneStep step_r;
    load_step<Ops>(first.held.scan_left, voice, step_l);
    load_step<Ops>(first.held.scan_right, voice, step_r);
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
    const bool octaves = f.octave_mix > 0.0f;
    for (std::size_t i = 0; i < kLaneCount; ++i) {
        if (Voice* v = group.voices[i]) {
            v->tap_l.main = main_l[i];
            v->tap_r.main = main_r[i];
            if (octaves) {
                v->tap_l.octave = octave_l[i];
                v->tap_r.octave = octave_r[i];
            }
        }
    }
}

} // namespace vorlane
