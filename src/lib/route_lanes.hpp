#pragma once

#include "src/lib/lane_ops.hpp"
#include "src/lib/mod_routes.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace vorlane {

// A group's route inputs and sums side by side, one lane per voice. The routes are the same for
// every voice of a sample, so each moving route is summed once for the group. A lane takes copies
// of its voice's steady inputs and steady sums after they change; the envelopes' and LFOs' inputs
// are the sample's.
struct RouteLanes {
    std::array<Lanes, kSourceCount + 1> inputs{};
    std::array<Lanes, kVoiceTargetSlots> steady{};
    // Each lane's voice's sums of every route at this sample, voice by voice, for the voice to read
    // as its own.
    std::array<VoiceTargets, kLaneCount> sums{};
};

// Lane `lane` takes a voice's steady inputs, the unit slot among them.
inline void take_steady_inputs(RouteLanes& lanes, std::size_t lane, const RouteInputs& inputs) {
    for (std::size_t i = kFirstSteadyInput; i < inputs.size(); ++i) {
        lanes.inputs[i][lane] = inputs[i];
    }
}

// Lane `lane` takes a voice's steady sums, which are also its sums but for the moving routes.
inline void take_steady_sums(RouteLanes& lanes, std::size_t lane, const VoiceRouteSums& sums) {
    for (std::size_t i = 0; i < kVoiceTargetSlots; ++i) {
        lanes.steady[i][lane] = sums.steady[i];
    }
    lanes.sums[lane] = sums.steady;
}

namespace route_lanes_detail {

using TargetLanes = std::array<Lanes, kVoiceTargetSlots>;

// A plain moving route's value is amount·x: its unit via and its flip's x·1 + 0 change no bit but
// a zero's sign, and a sum that starts at +0 never holds -0, so adding either zero gives the same.
template <bool Plain>
[[gnu::always_inline]] inline void moving_route_value(const RouteLanes& lanes,
                                                      const ActiveRoutes::Entry& r, Lanes& out) {
    if constexpr (Plain) {
        out = r.amount * lanes.inputs[r.source];
    } else {
        route_value_to(lanes.inputs, r, out);
    }
}

template <bool Plain>
[[gnu::always_inline]] inline void add_moving_routes(const RouteLanes& lanes,
                                                     const ActiveRoutes& routes, TargetLanes& out) {
    Lanes value;
    for (std::size_t k = 0; k < routes.moving_first_count; ++k) {
        const ActiveRoutes::Entry& r = routes.moving_entries[k];
        moving_route_value<Plain>(lanes, r, value);
        out[r.voice_slot] = lanes.steady[r.voice_slot] + value;
    }
    for (std::size_t k = routes.moving_first_count; k < routes.moving_count; ++k) {
        const ActiveRoutes::Entry& r = routes.moving_entries[k];
        moving_route_value<Plain>(lanes, r, value);
        out[r.voice_slot] += value;
    }
}

} // namespace route_lanes_detail

// Brings `lanes.sums` to this sample's sums of every route. A target's steady routes come first in
// its slot order, so starting from their kept sum and adding the moving ones adds in the same
// order as summing all; the first moving route to each slot starts over from its steady sum.
// Inline: it is built into each build of the voices.
[[gnu::always_inline]] inline void sum_moving_routes(RouteLanes& lanes,
                                                     const ActiveRoutes& routes) {
    route_lanes_detail::TargetLanes moving;
    if (routes.moving_plain) {
        route_lanes_detail::add_moving_routes<true>(lanes, routes, moving);
    } else {
        route_lanes_detail::add_moving_routes<false>(lanes, routes, moving);
    }
    // Nothing but effect targets share a voice slot, and no voice reads theirs.
    const std::uint64_t slots =
        routes.moving_targets & ((std::uint64_t{1} << kVoiceEffectSlot) - 1);
    for (std::uint64_t rest = slots; rest != 0; rest &= rest - 1) {
        const auto slot = static_cast<std::size_t>(std::countr_zero(rest));
        for (std::size_t lane = 0; lane < kLaneCount; ++lane) {
            lanes.sums[lane][slot] = moving[slot][lane];
        }
    }
}

} // namespace vorlane
