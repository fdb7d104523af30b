#pragma once

#include "platform/gui/widget/element.hpp"
#include "tamsel/src/params/envelope_params.hpp"
#include "tamsel/src/params/lfo_params.hpp"
#include "tamsel/src/params/velocity_params.hpp"
#include "velmik/src/modulation/mod_panel_message.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <cstdint>
#include <vector>

// The modulation page: the four shaped sources with their panels, the route list and the
// performance knobs. Window thread, rebuilt with every view.
namespace vorlane {

namespace gui = platform::gui;

gui::Element<velmik::ModPanelMessage>
build_mod_page(const velmik::ModPanelState& state, tamsel::EnvelopeParams& env1,
               tamsel::EnvelopeParams& env2, tamsel::LfoParams& lfo1, tamsel::LfoParams& lfo2,
               velmik::ModMatrixParams& slots, platform::plugin::IntParameter& bend_range,
               tamsel::VelocityParams& velocity);

// The slots of first..end - 1 with a target, in slot order.
std::vector<std::uint64_t> list_active_slots(const velmik::ModRouteTable& snapshot,
                                             std::uint64_t first, std::uint64_t end);

// The routing panel's bordered card.
gui::Element<velmik::ModPanelMessage>
wrap_routing_container(gui::Element<velmik::ModPanelMessage> element);

} // namespace vorlane
