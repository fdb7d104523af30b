#pragma once

#include "platform/gui/layout/container.hpp"
#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/fx_rack/fx_rack.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

// The effects rack's rows and the panels of the effects page. Window thread, every view.
namespace vorlane {

namespace gui = platform::gui;
using velmik::FloatParameter;

// What a rack row shows of one effect.
struct FxRackEntry {
    std::string_view name;
    platform::plugin::ToggleParameter* on;
    FloatParameter* mix;
};
// For an effect id 0..6; none for any other.
std::optional<FxRackEntry> fx_rack_entry(tamsel::FxParams& fx, std::uint8_t effect);

// One row: grip, switch, name, mix slider and mix value. A press on the row that its switch or
// slider does not take selects the effect and starts dragging it; hover reports the position.
// The row keeps its identity by effect, so reordering never hands one effect's open gesture to
// another's controls. Nothing for an effect outside 0..6.
gui::Element<velmik::FxRackMessage> build_fx_rack_row(const velmik::FxRackState& rack,
                                                      std::uint64_t position, std::uint8_t effect,
                                                      tamsel::FxParams& fx);

// A page column: padding 12 in the bordered panel of radius 12, sized by its content.
gui::Container<EditorMessage> wrap_fx_column(gui::Element<EditorMessage> content);

} // namespace vorlane
