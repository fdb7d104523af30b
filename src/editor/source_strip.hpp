#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/stack.hpp"
#include "platform/gui/widget/element.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The pieces that stand for a modulation source, the strip under every page and the ghost that
// follows a dragged source. Window thread, rebuilt with every view.
namespace vorlane {

namespace gui = platform::gui;
using velmik::ModPanelMessage;

// A hint text in the panel's bubble, for the toolkit's tooltips.
gui::Element<ModPanelMessage> build_tooltip_bubble(std::string text);
// The badge and the source's name on a card framed in its colour.
gui::Element<ModPanelMessage> build_source_tile(std::uint8_t source);
// "→ Amp, Filter Cutoff": the distinct targets the source reaches through live routes, or "".
std::string list_source_targets_text(const velmik::ModRouteTable& snapshot, std::uint8_t source);

// The 16 x 4 live meter: two-way sources grow from the middle, the others from the left.
gui::Element<ModPanelMessage> build_source_meter(std::uint8_t source, float value);
// The title, then one pressable tile per source, appended to the row.
gui::Row<ModPanelMessage>& build_source_group(const std::optional<std::vector<float>>& values,
                                              gui::Row<ModPanelMessage>& row, std::string title,
                                              std::span<const std::uint8_t> sources);
// The normal strip, or the armed bar while a source is armed; `now` decides the note.
gui::Element<ModPanelMessage> build_source_strip(const velmik::ModPanelState& state,
                                                 gui::Instant now);

// The page with the dragged source's tile at the cursor + (12, 8) over it.
template <class Msg>
gui::Element<Msg> build_drag_overlay(const velmik::ModPanelState& state, gui::Element<Msg> page,
                                     Msg (*wrap)(ModPanelMessage)) {
    gui::Stack<Msg> stack;
    stack.push(std::move(page));
    if (state.dragged_source != velmik::no_source) {
        const gui::Point at = state.cursor_point;
        stack.push(gui::Pin<Msg>(build_source_tile(state.dragged_source).map(wrap))
                       .x(at.x + 12)
                       .y(at.y + 8));
    }
    return stack;
}

} // namespace vorlane
