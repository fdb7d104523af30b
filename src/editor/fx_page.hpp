#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/fx_module_panel.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/fx_rack/fx_rack.hpp"

namespace vorlane {

namespace gui = platform::gui;

// A rack message as the editor's message.
using FxRackWrapper = EditorMessage (*)(velmik::FxRackMessage);

// The effects page: the rack (the seven effects in chain order, read from the order parameters
// on every build) beside the selected effect's panel. Window thread, every view.
gui::Element<EditorMessage> build_fx_page(const velmik::FxRackState& rack, tamsel::FxParams& fx,
                                          FxRackWrapper wrap_rack,
                                          const FxKnobBuilder& knob_builder,
                                          ParamEditWrapper wrap_edit);

} // namespace vorlane
