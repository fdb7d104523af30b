#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/vorlane_gui.hpp"
#include "velmik/src/widgets/knob/knob.hpp"
#include "velmik/src/widgets/segmented/segmented_control.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The knobs and selectors the main page places. Window thread, on every view.
namespace vorlane {

namespace gui = platform::gui;

// A knob with the page's label face; its edits leave as the editor's ParamEdit.
velmik::Knob page_knob(platform::plugin::ParamRef param, std::optional<std::string> caption,
                       float diameter);
gui::Element<EditorMessage> build_plain_knob(velmik::Knob knob);

// The knob standing for modulation target t, filled from the editor's panel state and slots;
// its messages leave as the editor's Modulation.
gui::Element<EditorMessage> build_page_mod_knob(const VorlaneGui& gui, velmik::Knob knob,
                                                std::uint8_t target);

// A row of options on a choice parameter, in the accent at text size 11.
gui::Element<EditorMessage> build_page_selector(ChoiceParameter& param,
                                                std::vector<velmik::SegmentOption> options,
                                                gui::Length width);

} // namespace vorlane
