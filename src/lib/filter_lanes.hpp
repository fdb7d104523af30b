#pragma once

#include "src/lib/lane_ops.hpp"
#include "src/lib/render_voice.hpp"
#include "src/lib/voice.hpp"
#include "src/lib/voice_lanes.hpp"
#include "tamsel/src/effects/svf.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

namespace vorlane {

// Eight voices' output filters, level and pan side by side, one vector lane per voice: each lane
// does exactly what run_svf_pair and the mix do for its voice. Inline: it is built into each
// build of the voices.
struct FilterGroup {
    static constexpr std::size_t kLanes = 8;
    // All bits set in the lanes whose voices reached their filters this sample.
    alignas(32) std::array<std::int32_t, kLanes> rendered;
    alignas(32) std::array<float, kLanes> level; // what the heads' reading is scaled by
    alignas(32) std::array<float, kLanes> left;
    alignas(32) std::array<float, kLanes> right;
    alignas(32) std::array<float, kLanes> gain;

    // Every lane cleared, in vector stores: for this size the compiler's own clearing is a string
    // store, which costs more.
    FilterGroup();
};

namespace filter_lanes_detail {

static_assert(kLaneCount == FilterGroup::kLanes);

[[gnu::always_inline]] inline void load_lanes(const std::array<float, FilterGroup::kLanes>& a,
                                              Lanes& v) {
    std::memcpy(&v, a.data(), sizeof v);
}

[[gnu::always_inline]] inline void store_lanes(std::array<float, FilterGroup::kLanes>& a,
                                               const Lanes& v) {
    std::memcpy(a.data(), &v, sizeof v);
}

} // namespace filter_lanes_detail

inline FilterGroup::FilterGroup() {
    using filter_lanes_detail::store_lanes;
    std::memset(rendered.data(), 0, sizeof rendered);
    store_lanes(level, Lanes{});
    store_lanes(left, Lanes{});
    store_lanes(right, Lanes{});
    store_lanes(gain, Lanes{});
}

namespace filter_lanes_detail {

// Four values of each lane.
struct Columns {
    Lanes c0;
    Lanes c1;
    Lanes c2;
    Lanes c3;
};

[[gnu::always_inline]] inline void settle_to_zero(Lanes& v) {
    const Lanes magnitude = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(v) & 0x7FFFFFFF);
    v = magnitude < 1e-30f ? Lanes{} : v;
}

// A channel whose memories are not finite (a fault upstream) restarts from rest, as
// svf_detail::restart_if_broken does.
[[gnu::always_inline]] inline void restart_broken(Lanes& ic1, Lanes& ic2) {
    const Lanes probe = ic1 * 0.0f + ic2 * 0.0f;
    ic1 = probe == probe ? ic1 : Lanes{};
    ic2 = probe == probe ? ic2 : Lanes{};
}

// One channel of the voices: integrate's operations, then into `out` the response of `mode` as
// run_svf_pair picks it.
[[gnu::always_inline]] inline void filter_channel(const Lanes& in, Lanes& ic1, Lanes& ic2,
                                                  const Columns& a, const Lanes& k,
                                                  std::uint8_t mode, Lanes& out) {
    const Lanes t = in - ic2;
    const Lanes bp = a.c0 * ic1 + a.c1 * t;
    const Lanes lp = (ic2 + a.c1 * ic1) + a.c2 * t;
    ic1 = 2.0f * bp - ic1;
    ic2 = 2.0f * lp - ic2;
    settle_to_zero(ic1);
    settle_to_zero(ic2);
    switch (mode) {
    case 1:
        out = (in - k * bp) - lp;
        break;
    case 2:
        out = bp;
        break;
    case 3:
        out = in - k * bp;
        break;
    default:
        out = lp;
    }
}

} // namespace filter_lanes_detail

// The group's voices through their filters (in `mode`, the frame's) and pans, added into `mix`
// in lane order; the memories of the lanes with a voice in `group` go on in `lanes`.
[[gnu::always_inline]] inline void run_filter_group(FilterGroup& group, VoiceLanes& lanes,
                                                    std::uint8_t mode, VoiceMix& mix) {
    using namespace filter_lanes_detail;
    constexpr std::size_t kLanes = FilterGroup::kLanes;
    const Columns a{lanes.a1, lanes.a2, lanes.a3, {}};
    Lanes ic1_l = lanes.ic1_l;
    Lanes ic2_l = lanes.ic2_l;
    Lanes ic1_r = lanes.ic1_r;
    Lanes ic2_r = lanes.ic2_r;
    restart_broken(ic1_l, ic2_l);
    restart_broken(ic1_r, ic2_r);
    Lanes in;
    Lanes gain;
    Lanes left;
    Lanes right;
    load_lanes(group.gain, gain);
    load_lanes(group.left, in);
    filter_channel(in, ic1_l, ic2_l, a, lanes.damping, mode, left);
    load_lanes(group.right, in);
    filter_channel(in, ic1_r, ic2_r, a, lanes.damping, mode, right);
    LaneBits rendered;
    std::memcpy(&rendered, group.rendered.data(), sizeof rendered);
    alignas(32) std::array<float, kLanes> out_l;
    alignas(32) std::array<float, kLanes> out_r;
    store_lanes(out_l, rendered ? lanes.pan_left * left * gain : Lanes{});
    store_lanes(out_r, rendered ? lanes.pan_right * right * gain : Lanes{});
    lanes.ic1_l = rendered ? ic1_l : lanes.ic1_l;
    lanes.ic2_l = rendered ? ic2_l : lanes.ic2_l;
    lanes.ic1_r = rendered ? ic1_r : lanes.ic1_r;
    lanes.ic2_r = rendered ? ic2_r : lanes.ic2_r;
    // In registers: through `mix` each add would wait for the store of the one before. A lane
    // without a voice adds +0, which leaves a sum as it was: one begun at +0 is never -0.
    float sum_l = mix.left;
    float sum_r = mix.right;
    for (std::size_t i = 0; i < kLanes; ++i) {
        sum_l += out_l[i];
        sum_r += out_r[i];
    }
    mix.left = sum_l;
    mix.right = sum_r;
}

} // namespace vorlane
