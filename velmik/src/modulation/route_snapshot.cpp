/*
 * Answers questions about the route table and builds the edits that change it. The queries work on
 * a copied ModRouteTable, so one decision sees one consistent set of values, while the builders
 * return change lists aimed at the live slots. Target 0 marks a free slot throughout.
 */
#include "velmik/src/modulation/route_snapshot.hpp"

#include "tamsel/src/presets/preset_param_changes.hpp"

#include <algorithm>

namespace velmik {

ModRouteTable snapshot_route_table(const ModMatrixParams& slots) {
    return vorlane::route_table_now(slots);
}

bool is_routed(const ModRouteTable& snapshot, std::uint8_t source, std::uint8_t target) {
    return std::any_of(snapshot.begin(), snapshot.end(),
                       [&](const ModRoute& r) { return r.source == source && r.target == target; });
}

std::optional<std::uint8_t> next_unrouted_target(const ModRouteTable& snapshot, std::uint8_t source,
                                                 std::uint8_t first, std::uint8_t last) {
    // The counter is wider than the ids, so a last of 255 still ends the loop.
    for (unsigned t = first; t <= last; ++t) {
        if (!is_routed(snapshot, source, static_cast<std::uint8_t>(t))) {
            return static_cast<std::uint8_t>(t);
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> first_free_slot(const ModRouteTable& snapshot) {
    for (std::size_t k = 0; k < snapshot.size(); ++k) {
        if (snapshot[k].target == 0) {
            return k;
        }
    }
    return std::nullopt;
}

ParamChangeList write_route(ModSlotParams& slot, std::uint8_t source, std::uint8_t target,
                            float amount) {
    ParamChangeList changes;
    changes.reserve(3);
    tamsel::append_choice_change(changes, slot.source, source);
    tamsel::append_choice_change(changes, slot.target, target);
    tamsel::append_float_change(changes, slot.amount, amount);
    return changes;
}

ParamChangeList clear_route(ModSlotParams& slot) {
    ParamChangeList changes;
    // Only the target changes; the slot keeps its old source and amount until write_route replaces
    // them.
    tamsel::append_choice_change(changes, slot.target, 0);
    return changes;
}

ParamChangeList collect_route_removals(const ModRouteTable& snapshot, ModMatrixParams& slots,
                                       std::uint8_t source, std::uint8_t target) {
    ParamChangeList changes;
    for (std::size_t k = 0; k < snapshot.size(); ++k) {
        if (snapshot[k].source == source && snapshot[k].target == target) {
            // Index k must mean the same slot in the copy and in the live parameters.
            tamsel::append_choice_change(changes, slots.slots[k].target, 0);
        }
    }
    return changes;
}

std::vector<RouteEntry> collect_routes_for_targets(const ModRouteTable& snapshot,
                                                   std::span<const std::uint8_t> targets) {
    std::vector<RouteEntry> entries;
    for (std::size_t k = 0; k < snapshot.size(); ++k) {
        const ModRoute& r = snapshot[k];
        // Free slots stay out even if the caller lists target 0.
        if (r.target != 0 && std::find(targets.begin(), targets.end(), r.target) != targets.end()) {
            // Slot index 0 becomes slot number 1, so subtract one before indexing the slots again.
            entries.push_back({k + 1, r.amount, r.target, r.source});
        }
    }
    return entries;
}

} // namespace velmik
