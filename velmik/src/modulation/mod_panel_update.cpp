/*
 * Turns each panel message into a change of ModPanelState, an outcome for the caller, or both.
 * Slot edits are not kept in the state: they are returned as an Apply holding a change list, built
 * against a fresh copy of the route table. Dragging a source onto a target and clicking a target
 * while a source is armed both end in add_route, so they share its flash and its full-table note.
 * is_target_highlighted later reads the hover, drag and flash fields that the messages left
 * behind.
 */
#include "velmik/src/modulation/mod_panel_update.hpp"

#include <cmath>
#include <string>

namespace velmik {
namespace {

using namespace mod_panel;

// Rows exist for slots 0..7 only; a message naming another is ignored.
bool is_slot_index(std::uint64_t slot) {
    return slot < vorlane::kRouteCount;
}

std::string full_table_text() {
    return "All " + std::to_string(vorlane::kRouteCount) + " slots are in use: clear one first";
}

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

ModPanelOutcome release_source(ModPanelState& state, ModMatrixParams& slots, Instant now) {
    const std::uint8_t dragged = state.dragged_source;
    // Cleared before anything else, so the drag ends whichever way the release is answered.
    state.dragged_source = no_source;
    if (dragged == no_source) {
        return Nothing{};
    }
    // A hovered target wins over the click test, so even a very short drag onto a target adds a
    // route.
    if (state.hovered_target != no_target) {
        return add_route(state, dragged, state.hovered_target, slots, now);
    }
    // A release 3 right and 2 down of the press is about 3.6 away and toggles the source; 3 right
    // and 4 down is 5 away and does nothing.
    if (distance(state.press_point, state.cursor_point) <= source_click_distance) {
        state.armed_source = state.armed_source == dragged ? no_source : dragged;
    }
    return Nothing{};
}

// Toggles the route from the armed source to the target. The source stays armed, so several
// targets can be clicked in turn.
ModPanelOutcome click_target(ModPanelState& state, std::uint8_t target, ModMatrixParams& slots,
                             Instant now) {
    const std::uint8_t armed = state.armed_source;
    if (armed == no_source) {
        return Nothing{};
    }
    ParamChangeList removals =
        collect_route_removals(snapshot_route_table(slots), slots, armed, target);
    if (removals.empty()) {
        return add_route(state, armed, target, slots, now);
    }
    // Tested only once a route was found, so the protected pair can still be added by a click when
    // it is absent.
    if (armed == state.protected_route.source && target == state.protected_route.target) {
        return Nothing{};
    }
    return Apply{std::move(removals)};
}

// The first unrouted (source, target) pair into the first free slot, at amount 0.
ModPanelOutcome add_first_unrouted(ModMatrixParams& slots) {
    const ModRouteTable snapshot = snapshot_route_table(slots);
    const auto slot = first_free_slot(snapshot);
    if (!slot) {
        return Nothing{};
    }
    // Runs through the targets of one source before moving to the next: with only 0 to 1 routed,
    // the new pair is 0 to 2.
    for (std::uint8_t source = 0; source < vorlane::kSourceCount; ++source) {
        if (const auto target = next_unrouted_target(snapshot, source, first_target, last_target)) {
            return Apply{write_route(slots.slots[*slot], source, *target, 0.0f)};
        }
    }
    return Nothing{};
}

} // namespace

ModPanelOutcome add_route(ModPanelState& state, std::uint8_t source, std::uint8_t target,
                          ModMatrixParams& slots, Instant now) {
    const ModRouteTable snapshot = snapshot_route_table(slots);
    // Checked before looking for a free slot, so a pair that is already routed flashes even when
    // the table is full.
    if (is_routed(snapshot, source, target)) {
        state.target_flash = {target, now + target_flash_time};
        return Nothing{};
    }
    if (const auto slot = first_free_slot(snapshot)) {
        // A slot was found, so an earlier full-table note no longer applies.
        state.status_note.text.reset();
        return Apply{write_route(slots.slots[*slot], source, target, 0.5f)};
    }
    state.status_note = {full_table_text(), now + full_table_note_time, true, true};
    return Nothing{};
}

ModPanelOutcome update_mod_panel(ModPanelState& state, const ModPanelMessage& message,
                                 ModMatrixParams& slots, Instant now) {
    // std::visit needs a call operator for every alternative, so a message type added to the
    // variant without one here does not compile.
    struct Visitor {
        ModPanelState& state;
        ModMatrixParams& slots;
        Instant now;

        ModPanelOutcome operator()(const ParamEdit& edit) { return Forward{edit}; }
        ModPanelOutcome operator()(const CursorMoved& m) {
            state.cursor_point = {m.x, m.y};
            return Nothing{};
        }
        ModPanelOutcome operator()(const Released&) { return release_source(state, slots, now); }
        ModPanelOutcome operator()(const CursorLeft&) {
            // A release that arrives after this finds no dragged source and does nothing.
            state.dragged_source = no_source;
            return Nothing{};
        }
        ModPanelOutcome operator()(const Dismiss&) {
            if (state.dragged_source != no_source) {
                state.dragged_source = no_source;
            } else {
                state.armed_source = no_source;
            }
            return Nothing{};
        }
        ModPanelOutcome operator()(const SourcePressed& m) {
            state.dragged_source = m.source;
            // The press has no position of its own, so the last cursor move supplies it.
            state.press_point = state.cursor_point;
            return Nothing{};
        }
        ModPanelOutcome operator()(const SourceEntered& m) {
            state.hovered_source = m.source;
            return Nothing{};
        }
        ModPanelOutcome operator()(const SourceExited& m) {
            // Clears only its own source: if the next source's enter arrives before this exit, the
            // newer hover survives.
            if (state.hovered_source == m.source) {
                state.hovered_source = no_source;
            }
            return Nothing{};
        }
        ModPanelOutcome operator()(const TargetEntered& m) {
            state.hovered_target = m.target;
            return Nothing{};
        }
        ModPanelOutcome operator()(const TargetExited& m) {
            if (state.hovered_target == m.target) {
                state.hovered_target = no_target;
            }
            return Nothing{};
        }
        ModPanelOutcome operator()(const TargetClicked& m) {
            return click_target(state, m.target, slots, now);
        }
        ModPanelOutcome operator()(const RowEntered& m) {
            if (is_slot_index(m.slot)) {
                state.hovered_row = m.slot;
            }
            return Nothing{};
        }
        ModPanelOutcome operator()(const RowExited& m) {
            // An empty hovered_row never equals a slot, and a stored one has passed is_slot_index,
            // so no range check is needed.
            if (state.hovered_row == m.slot) {
                state.hovered_row.reset();
            }
            return Nothing{};
        }
        ModPanelOutcome operator()(const AddRoute&) { return add_first_unrouted(slots); }
        ModPanelOutcome operator()(const RemoveRoute& m) {
            if (!is_slot_index(m.slot)) {
                return Nothing{};
            }
            // The protected route is not exempt here; only clicks on a target spare it.
            return Apply{clear_route(slots.slots[m.slot])};
        }
        ModPanelOutcome operator()(const OpenModPage&) {
            state.status_note.text.reset();
            return ShowModPage{};
        }
    };
    return std::visit(Visitor{state, slots, now}, message);
}

bool is_target_highlighted(const ModPanelState& state, std::uint8_t target,
                           const ModMatrixParams& slots, Instant now) {
    const ModRouteTable snapshot = snapshot_route_table(slots);
    // The index is checked before it is used to read the table.
    if (state.hovered_row && is_slot_index(*state.hovered_row) &&
        snapshot[*state.hovered_row].target == target) {
        return true;
    }
    const TargetFlash& flash = state.target_flash;
    if (flash.deadline && flash.target == target && now < *flash.deadline) {
        return true;
    }
    if (state.dragged_source != no_source && state.hovered_target == target) {
        return true;
    }
    // Target 0 is excluded because clear_route leaves the source in the slot, so a free slot could
    // otherwise match as a route to 0.
    return state.hovered_source != no_source && target != 0 &&
           is_routed(snapshot, state.hovered_source, target);
}

bool armed_press_finds_table_full(const ModPanelState& state, std::uint8_t target,
                                  const ModRouteTable& snapshot) {
    // These are the conditions under which click_target reaches the note in add_route, so the two
    // must change together.
    return state.armed_source != no_source && !is_routed(snapshot, state.armed_source, target) &&
           !first_free_slot(snapshot);
}

} // namespace velmik
