#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/shape_panels.hpp"
#include "src/params/synth_params.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vorlane {

namespace gui = platform::gui;

// A titled row of controls: dot, title and header, then the items in six equal cells at least.
gui::Element<EditorMessage> build_knob_group(std::string_view title, gui::Color dot,
                                             gui::Element<EditorMessage> header,
                                             std::vector<gui::Element<EditorMessage>> items);
// A full-width 1-px rule in the track colour.
gui::Element<EditorMessage> build_group_divider();

// The pieces the card places that other views build: the modulatable knob on a parameter with
// its caption and target, and the sync toggle on a division parameter.
struct ExciteCardParts {
    std::function<gui::Element<EditorMessage>(FloatParameter&, std::string_view caption,
                                              std::uint8_t target)>
        mod_knob;
    std::function<gui::Element<EditorMessage>(ChoiceParameter& sync)> sync_toggle;
};

// The drive rate: while a division is chosen, a knob on the division itself whose drag stays on
// the divisions; while free running, the modulatable knob on the rate. Each form is its own node,
// so a form dropped mid-drag ends the gesture of the parameter it began.
gui::Element<EditorMessage> build_drive_rate_control(SynthParams& params,
                                                     const ExciteCardParts& parts);

// The Excite card's content: the strike group, a rule, the drive group, each a hover area.
gui::Column<EditorMessage> build_excite_content(SynthParams& params, const ExciteCardParts& parts);

} // namespace vorlane
