/*
 * Builds the modulation page: the source chips with their envelope and LFO panels above, the
 * routing list and the play knobs below. build_mod_page takes one snapshot of the route table, and
 * the chips, the slot count and the choice of listed routes all come from it, so they agree within
 * a view. Active slots are passed on as slot indices, which lets the rows work on the slots
 * themselves. Edits from the embedded panels and knobs are turned into ModPanelMessages by
 * `forward`.
 */
#include "src/editor/mod_page.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/route_rows.hpp"
#include "src/editor/shape_panels.hpp"
#include "src/editor/source_chip.hpp"
#include "src/editor/widget_styles.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <algorithm>
#include <string>

namespace vorlane {

namespace {

using gui::Length;
using velmik::ModPanelMessage;

// The two route columns hold rows_per_column each and together must have room for slot_count, here
// 2 x 4 = 8.
constexpr std::uint64_t slot_count = 8, rows_per_column = 4;
constexpr auto forward = pass_message_through<ModPanelMessage, velmik::ParamEdit>;

// `bipolar` is for a parameter whose neutral point is in the middle of its range; of the three
// play knobs only the velocity curve sets it.
gui::Element<ModPanelMessage> play_knob(velmik::ParamRef param, const char* caption, bool bipolar) {
    velmik::Knob k(param, std::string(caption), 36);
    k.label_font = geist;
    k.text_size = 11;
    k.colour = palette::accent;
    k.bipolar = bipolar;
    return gui::Element<velmik::ParamEdit>(std::move(k)).map(forward);
}

gui::Element<ModPanelMessage> build_routing_header(const velmik::ModPanelState& state,
                                                   std::size_t n) {
    auto add = gui::Button<ModPanelMessage>(build_button_text("+ Add"))
                   .padding(gui::Padding(1, 8))
                   .style(plain_button_style);
    // With all eight slots in use the button gets no message, so a press adds nothing. The count,
    // then "8 / 8 slots", changes to the accent colour at the same point.
    if (n < slot_count)
        add.on_press(velmik::mod_panel::AddRoute{});
    return gui::Row<ModPanelMessage>()
        .spacing(8)
        .align_y(gui::Align::Center)
        .push(build_caption("Routing"))
        .push(gui::Space(Length::fill(), Length::shrink()))
        .push(build_small_text(std::to_string(n) + " / " + std::to_string(slot_count) + " slots",
                               n == slot_count ? state.accent : palette::subtle)
                  .font(geist_mono))
        .push(std::move(add));
}

gui::Element<ModPanelMessage> build_routes_area(const RouteRowsContext& context,
                                                const std::vector<std::uint64_t>& active) {
    // The hint gets the height of four rows of 28 px, 112 px, so the area does not collapse while
    // nothing is routed.
    if (active.empty())
        return gui::Container<ModPanelMessage>(
                   build_small_text(
                       "Nothing routed. Drag a source onto a control, click one to arm "
                       "it, or Add.",
                       palette::subtle))
            .height(Length::fixed(28 * rows_per_column));
    // The left column fills first: six routes split into four and two. With three routes the split
    // is 3 and the right column gets an empty span; without the minimum, first() would reach past
    // the end.
    const std::size_t split = std::min<std::size_t>(active.size(), rows_per_column);
    // Only a view of `active`, so the caller's vector has to live until the rows are built.
    const std::span<const std::uint64_t> all(active);
    return gui::Row<ModPanelMessage>()
        .spacing(12)
        .height(Length::shrink()) // the separator spans the columns, not the page
        .push(build_route_rows({}, context, all.first(split)))
        .push(build_separator<ModPanelMessage>())
        .push(build_route_rows({}, context, all.subspan(split)));
}

} // namespace

// Collects the indices of used slots in [first, end), in ascending order; target 0 marks an unused
// slot. With routes in slots 0 and 5 the result is {0, 5}, so a position in the list is not a slot
// number. An `end` past the table is cut at its size, and an empty range gives an empty list.
std::vector<std::uint64_t> list_active_slots(const velmik::ModRouteTable& snapshot,
                                             std::uint64_t first, std::uint64_t end) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t i = first; i < end && i < snapshot.size(); ++i)
        if (snapshot[i].target != 0)
            out.push_back(i);
    return out;
}

// Sets the width but no height, so the panel is as high as its content and leaves the rest of the
// page to the chips.
gui::Element<ModPanelMessage> wrap_routing_container(gui::Element<ModPanelMessage> element) {
    return gui::Container<ModPanelMessage>(std::move(element))
        .padding(12)
        .width(Length::fill())
        .style(bordered_panel_style_r12());
}

gui::Element<ModPanelMessage>
build_mod_page(const velmik::ModPanelState& state, tamsel::EnvelopeParams& env1,
               tamsel::EnvelopeParams& env2, tamsel::LfoParams& lfo1, tamsel::LfoParams& lfo2,
               velmik::ModMatrixParams& slots, platform::plugin::IntParameter& bend_range,
               tamsel::VelocityParams& velocity) {
    const velmik::ModRouteTable snapshot = velmik::snapshot_route_table(slots);
    const gui::Color accent = state.accent;
    // The numbers 0 to 3 tell a chip which modulation source it stands for in the snapshot, so
    // they must stay with their panels if the chips are reordered. The row takes the height that
    // the routing panel leaves over.
    auto chips = gui::Row<ModPanelMessage>()
                     .spacing(12)
                     .height(Length::fill())
                     .push(build_source_chip(snapshot, "Env 1", 0,
                                             build_mod_envelope_panel(env1, accent).map(forward)))
                     .push(build_source_chip(snapshot, "Env 2", 1,
                                             build_mod_envelope_panel(env2, accent).map(forward)))
                     .push(build_source_chip(snapshot, "LFO 1", 2,
                                             build_lfo_panel(lfo1, accent).map(forward)))
                     .push(build_source_chip(snapshot, "LFO 2", 3,
                                             build_lfo_panel(lfo2, accent).map(forward)));

    // This vector and the context below are locals, used up by build_routes_area before the
    // function returns.
    const std::vector<std::uint64_t> active = list_active_slots(snapshot, 0, slot_count);
    const RouteRowsContext context{rows_per_column, state, slots};
    auto routing =
        gui::Container<ModPanelMessage>(gui::Column<ModPanelMessage>()
                                            .spacing(12)
                                            .push(build_routing_header(state, active.size()))
                                            .push(build_routes_area(context, active)))
            .width(Length::fill());
    auto play = build_titled_section<ModPanelMessage>(
        "Play", gui::Row<ModPanelMessage>()
                    .push(play_knob(bend_range, "Bend", false))
                    .push(play_knob(velocity.sensitivity, "Vel sens", false))
                    .push(play_knob(velocity.curve, "Vel curve", true)));

    // The inner row shrinks to its content, so the full-height separator in it ends with the
    // routing list and the play knobs and does not stretch the panel.
    return gui::Column<ModPanelMessage>()
        .spacing(12)
        .height(Length::fill())
        .push(std::move(chips))
        .push(wrap_routing_container(gui::Row<ModPanelMessage>()
                                         .spacing(12)
                                         .height(Length::shrink())
                                         .push(std::move(routing))
                                         .push(build_separator<ModPanelMessage>())
                                         .push(std::move(play))));
}

} // namespace vorlane
