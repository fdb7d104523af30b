#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "tamsel/src/presets/preset_browser.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane {

namespace gui = platform::gui;
using tamsel::PresetBrowserMessage;
using tamsel::PresetBrowserState;

// "{type} · {position}/{length}": the position in the filtered list when the preset is in it,
// else in the whole bank.
std::string preset_position_text(const PresetBrowserState& state, std::uint8_t current);

// Previous and next around the current preset's name, which opens or closes the browser.
gui::Element<PresetBrowserMessage> view_preset_bar(const PresetBrowserState& state,
                                                   std::uint8_t current, bool modified);
gui::Element<PresetBrowserMessage> view_filter_chip(std::uint8_t type_filter, std::string label,
                                                    std::size_t count, std::uint8_t value);
// Type chips beside the search field, character chips and the filtered list.
gui::Element<PresetBrowserMessage> view_preset_browser(const PresetBrowserState& state,
                                                       std::uint8_t current);

// As the editor places them: the bar at a fixed width, the browser only while open.
gui::Element<EditorMessage> wrap_preset_bar_view(const PresetBrowserState& state,
                                                 std::uint8_t current, bool modified, float width);
std::optional<gui::Element<EditorMessage>> wrap_preset_browser_view(const PresetBrowserState& state,
                                                                    std::uint8_t current);

} // namespace vorlane
