#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/vorlane_gui.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

// The knobs the main page places, in its two kinds. Window thread, on every view.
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

} // namespace vorlane
