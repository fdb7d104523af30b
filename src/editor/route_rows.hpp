#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <cstdint>
#include <span>
#include <vector>

// One line of controls per active modulation slot. Window thread, rebuilt with every view.
namespace vorlane {

namespace gui = platform::gui;

// What every row of a column reads, and how many rows the column is sized for.
struct RouteRowsContext {
    std::uint64_t rows;
    const velmik::ModPanelState& state;
    velmik::ModMatrixParams& slots;
};

// The rows of the listed slots, top-down, in a column 28 px per row of `rows` high, so two
// columns side by side line up. Slot indices above 7 are skipped.
gui::Column<velmik::ModPanelMessage> build_route_rows(gui::Column<velmik::ModPanelMessage> column,
                                                      const RouteRowsContext& context,
                                                      std::span<const std::uint64_t> slots);

// The ids of first..last that are valid route targets, in order.
std::vector<std::uint8_t> list_target_options(std::uint8_t first, std::uint8_t last);

// Drop-down pickers over ids, labelled by source name, target label and source code; a choice
// is one SetOnce of `param`, even for the current option.
gui::Element<velmik::ModPanelMessage> build_source_picker(std::vector<std::uint8_t> options,
                                                          std::uint8_t selected, gui::Color accent,
                                                          velmik::ChoiceParameter& param,
                                                          float width);
gui::Element<velmik::ModPanelMessage> build_target_picker(std::vector<std::uint8_t> options,
                                                          std::uint8_t selected, gui::Color accent,
                                                          velmik::ChoiceParameter& param,
                                                          float width);
gui::Element<velmik::ModPanelMessage> build_via_picker(std::vector<std::uint8_t> options,
                                                       std::uint8_t selected, gui::Color accent,
                                                       velmik::ChoiceParameter& param, float width);

} // namespace vorlane
