#pragma once

#include "platform/gui/widget/element.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/modulation/mod_knob_fields.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"

#include <cstdint>

namespace vorlane {

namespace gui = platform::gui;

// A knob standing for modulation target t: its ring, dot and armed edits from the slots, the
// route tooltip, and TargetEntered/TargetExited on hover. While an armed press could only find
// the table full, a press sends TargetClicked (which shows the note) and never reaches the knob.
// The dot reads `state` while drawing. Window thread, on every view.
gui::Element<velmik::ModPanelMessage> build_mod_knob(const velmik::ModPanelState& state,
                                                     velmik::Knob knob, std::uint8_t target,
                                                     velmik::ModMatrixParams& slots,
                                                     gui::Instant now);

// The same for effect parameter `index` (target index + 20), moved across its normalised range;
// the dot also reads `fx`.
gui::Element<velmik::ModPanelMessage> build_fx_mod_knob(const velmik::ModPanelState& state,
                                                        velmik::Knob knob,
                                                        velmik::ModMatrixParams& slots,
                                                        const tamsel::FxParams& fx,
                                                        std::uint8_t index, gui::Instant now);

} // namespace vorlane
