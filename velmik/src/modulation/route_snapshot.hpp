#pragma once

#include "platform/plugin/param_ref.hpp"
#include "src/lib/mod_routes.hpp"
#include "tamsel/src/params/mod_slot_params.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmik {

using platform::plugin::ParamChangeList;
using tamsel::ModMatrixParams;
using tamsel::ModSlotParams;
using vorlane::ModRoute;
using vorlane::ModRouteTable;

// The editor's copy of the 8 slots, each value read once.
ModRouteTable snapshot_route_table(const ModMatrixParams& slots);

// Some slot has this source and this target (bypass and amount do not matter).
bool is_routed(const ModRouteTable& snapshot, std::uint8_t source, std::uint8_t target);
// The first target of first..last whose pair with the source is not routed.
std::optional<std::uint8_t> next_unrouted_target(const ModRouteTable& snapshot, std::uint8_t source,
                                                 std::uint8_t first, std::uint8_t last);
// The lowest slot without a target.
std::optional<std::size_t> first_free_slot(const ModRouteTable& snapshot);

// Source, target and amount of the slot; its via, flip and bypass stay as they are.
ParamChangeList write_route(ModSlotParams& slot, std::uint8_t source, std::uint8_t target,
                            float amount);
// The slot's target set to Off.
ParamChangeList clear_route(ModSlotParams& slot);
// Every slot routing source to target switched off, in slot order.
ParamChangeList collect_route_removals(const ModRouteTable& snapshot, ModMatrixParams& slots,
                                       std::uint8_t source, std::uint8_t target);

// One active route to one of a control's targets.
struct RouteEntry {
    std::uint64_t slot_number; // 1..8
    float amount;
    std::uint8_t target;
    std::uint8_t source;

    friend bool operator==(const RouteEntry&, const RouteEntry&) = default;
};

// Active routes (bypassed ones included) whose target is listed, in slot order.
std::vector<RouteEntry> collect_routes_for_targets(const ModRouteTable& snapshot,
                                                   std::span<const std::uint8_t> targets);

} // namespace velmik
