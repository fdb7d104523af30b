#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/widget/element.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace vorlane {

namespace gui = platform::gui;

// A label that stands for a modulation target without a knob of its own.
struct ModTargetItem {
    std::uint8_t target;
    std::string label;
};

// The labels in a row, each with the badges of the sources routed to it, lit and framed while it
// relates to the pointer or a dragged or armed source; a press sends TargetClicked, hover the
// target's enter and exit. Window thread, on every view.
gui::Element<velmik::ModPanelMessage> build_mod_target_wrapper(const velmik::ModPanelState& state,
                                                               std::span<const ModTargetItem> items,
                                                               const velmik::ModMatrixParams& slots,
                                                               gui::Instant now);

} // namespace vorlane
