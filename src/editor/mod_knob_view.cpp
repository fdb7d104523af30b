/*
 * Wraps a knob so that it shows and edits the routes of one modulation target. Both builders go
 * through wrap_mod_knob and differ in the target number and the value rule. The wrapping runs from
 * the inside out: route data into the knob, a press catcher over it if needed, the tooltip, then
 * the hover area.
 */
#include "src/editor/mod_knob_view.hpp"

#include "platform/gui/layout/space.hpp"
#include "platform/gui/layout/stack.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "src/editor/route_views.hpp"
#include "velmik/src/modulation/mod_panel_update.hpp"

namespace vorlane {

using velmik::ModPanelMessage;
namespace mod_panel = velmik::mod_panel;

namespace {

gui::Element<ModPanelMessage> wrap_mod_knob(const velmik::ModPanelState& state, velmik::Knob knob,
                                            std::uint8_t target, velmik::ModMatrixParams& slots,
                                            velmik::ModValueRule rule, gui::Instant now) {
    // Has to come before the knob is moved into its element, as it writes the route display into
    // the knob itself.
    velmik::ModKnobRoutes routes = velmik::fill_mod_knob(knob, state, slots, target, rule, now);
    const bool table_full =
        velmik::armed_press_finds_table_full(state, target, velmik::snapshot_route_table(slots));
    gui::Element<ModPanelMessage> element =
        gui::Element<velmik::ParamEdit>(std::move(knob)).map([](velmik::ParamEdit e) {
            return ModPanelMessage{e};
        });
    if (table_full) {
        auto catcher =
            gui::MouseArea<ModPanelMessage>(gui::Space(gui::Length::fill(), gui::Length::fill()))
                .on_press(mod_panel::TargetClicked{target});
        // Pushed last, the catcher lies above the knob and takes the press first.
        element = gui::Stack<ModPanelMessage>().push(std::move(element)).push(std::move(catcher));
    }
    element = build_route_tooltip(state.dragged_source, state.armed_source, std::move(element),
                                  routes.entries, std::move(routes.hint));
    // Outermost, so that entering and leaving are reported with the catcher in place as well.
    return gui::MouseArea<ModPanelMessage>(std::move(element))
        .on_enter(mod_panel::TargetEntered{target})
        .on_exit(mod_panel::TargetExited{target});
}

} // namespace

gui::Element<ModPanelMessage> build_mod_knob(const velmik::ModPanelState& state, velmik::Knob knob,
                                             std::uint8_t target, velmik::ModMatrixParams& slots,
                                             gui::Instant now) {
    return wrap_mod_knob(state, std::move(knob), target, slots, velmik::ModValueRule{}, now);
}

gui::Element<ModPanelMessage> build_fx_mod_knob(const velmik::ModPanelState& state,
                                                velmik::Knob knob, velmik::ModMatrixParams& slots,
                                                const tamsel::FxParams& fx, std::uint8_t index,
                                                gui::Instant now) {
    // Index 3 becomes target 23. The rule holds a pointer to `fx`, which is read again while
    // drawing, so `fx` must outlive the element.
    return wrap_mod_knob(state, std::move(knob),
                         static_cast<std::uint8_t>(velmik::first_fx_target + index), slots,
                         velmik::ModValueRule{&fx}, now);
}

} // namespace vorlane
