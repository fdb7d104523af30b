#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <cstdint>
#include <string_view>

namespace vorlane {

namespace gui = platform::gui;

// A shaped source's card: its dot and caption, which press, drag and hover like a strip tile,
// the targets it reaches, and its own panel below. Window thread, rebuilt with every view.
gui::Element<velmik::ModPanelMessage>
build_source_chip(const velmik::ModRouteTable& snapshot, std::string_view caption,
                  std::uint8_t source, gui::Element<velmik::ModPanelMessage> panel);

// The chip's bordered card.
gui::Element<velmik::ModPanelMessage>
wrap_chip_container(gui::Column<velmik::ModPanelMessage> column);

} // namespace vorlane
