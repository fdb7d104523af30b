#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

// The effects page's right-hand column: the selected effect's title, a display of what it does
// and its controls. Window thread, rebuilt with every view from the current values.
namespace vorlane {

namespace gui = platform::gui;
using velmik::ChoiceParameter;
using velmik::FloatParameter;

// The modulatable knob of effect parameter `index` (its target minus 20) from a knob record,
// already publishing editor messages.
using FxKnobBuilder = std::function<gui::Element<EditorMessage>(std::uint8_t index, velmik::Knob)>;
// A plain control's edit as the editor's message.
using ParamEditWrapper = EditorMessage (*)(ParamEdit);

// The panel's knob record: the caption in Geist, diameter 44, text 11, the accent colour.
velmik::Knob fx_panel_knob(velmik::ParamRef param, std::string_view caption);

// The rate or time cell of a tempo-synced effect: while synced a knob on the division itself
// that stays on the divisions, else the modulatable knob on the rate or time; the "Sync" toggle
// beside it. A sync flip mid-drag ends the gesture the dropped knob began.
gui::Element<EditorMessage> build_fx_knob_cell(const FxKnobBuilder& knob_builder,
                                               ParamEditWrapper wrap_edit, FloatParameter& rate,
                                               ChoiceParameter& sync, std::string_view caption,
                                               std::uint8_t index);

// The panel of effect 0..6 (filter .. EQ); an empty column for any other. `accent` colours the
// display.
gui::Element<EditorMessage> build_fx_module_panel(std::uint8_t effect, tamsel::FxParams& fx,
                                                  gui::Color accent,
                                                  const FxKnobBuilder& knob_builder,
                                                  ParamEditWrapper wrap_edit);

} // namespace vorlane
