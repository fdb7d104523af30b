#pragma once

#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <chrono>
#include <cstdint>

namespace velmik {

inline constexpr std::chrono::seconds target_flash_time{3};
inline constexpr std::chrono::seconds full_table_note_time{4};
// A release at most this far from the press is a click on the source, which arms it.
inline constexpr float source_click_distance = 4.0f;

// Window thread. Decides what one message does; `now` is the monotonic clock's instant.
ModPanelOutcome update_mod_panel(ModPanelState& state, const ModPanelMessage& message,
                                 ModMatrixParams& slots, Instant now);

// A new route in the lowest free slot at amount 0.5; a routed pair flashes its target instead,
// and a full table leaves the "All 8 slots are in use" note.
ModPanelOutcome add_route(ModPanelState& state, std::uint8_t source, std::uint8_t target,
                          ModMatrixParams& slots, Instant now);

bool is_target_highlighted(const ModPanelState& state, std::uint8_t target,
                           const ModMatrixParams& slots, Instant now);

// Whether a press on the control of `target` can only be answered by the full-table note: a
// source is armed, the pair is not routed and no slot is free. Its control then sends
// TargetClicked rather than editing its parameter.
bool armed_press_finds_table_full(const ModPanelState& state, std::uint8_t target,
                                  const ModRouteTable& snapshot);

} // namespace velmik
