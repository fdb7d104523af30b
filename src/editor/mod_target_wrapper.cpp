/*
 * Builds a row of text labels that stand for modulation targets. Each call takes one snapshot of
 * the slot table and derives every label's badges and tooltip from it, while the highlight is
 * worked out from the panel state, the slots and the given time. No state is kept between calls,
 * and presses and hover leave as messages that carry the item's target id.
 */
#include "src/editor/mod_target_wrapper.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/route_views.hpp"
#include "velmik/src/modulation/mod_panel_update.hpp"

namespace vorlane {

using velmik::ModPanelMessage;
namespace mod_panel = velmik::mod_panel;

namespace {

// The frame's colour while no highlight lights it: the dragged source's, else the armed one's.
std::optional<gui::Color> gesture_colour(const velmik::ModPanelState& state) {
    if (state.dragged_source != velmik::no_source)
        return velmik::source_colour(state.dragged_source);
    if (state.armed_source != velmik::no_source)
        return velmik::source_colour(state.armed_source);
    return std::nullopt;
}

} // namespace

gui::Element<ModPanelMessage> build_mod_target_wrapper(const velmik::ModPanelState& state,
                                                       std::span<const ModTargetItem> items,
                                                       const velmik::ModMatrixParams& slots,
                                                       gui::Instant now) {
    // Taken once before the loop, so all labels of one build describe the same table.
    const velmik::ModRouteTable snapshot = velmik::snapshot_route_table(slots);
    gui::Row<ModPanelMessage> row;
    row.spacing(6).align_y(gui::Align::Center);
    for (const ModTargetItem& item : items) {
        // The collector takes a list of targets, so the single id goes in as an array of one.
        const std::uint8_t targets[] = {item.target};
        const auto entries = velmik::collect_routes_for_targets(snapshot, targets);
        const bool lit = velmik::is_target_highlighted(state, item.target, slots, now);
        gui::Row<ModPanelMessage> label;
        label.spacing(2).align_y(gui::Align::Center);
        for (const velmik::RouteEntry& e : entries)
            label.push(
                build_source_badge<ModPanelMessage>(e.source, velmik::source_colour(e.source)));
        // Lit comes first: a lit label without routes is still in the accent. An unlit label is
        // muted with at least one route and disabled with none.
        const gui::Color colour = lit               ? state.accent
                                  : entries.empty() ? palette::disabled
                                                    : palette::muted;
        label.push(build_small_text(item.label, colour));
        auto framed = gui::Container<ModPanelMessage>(std::move(label))
                          .padding(gui::Padding(1, 4))
                          .style(tinted_panel_style_r4(gesture_colour(state), state.accent, lit));
        // The tooltip gets the same entries as the badges, so the two agree.
        auto tipped = build_route_tooltip(state.dragged_source, state.armed_source,
                                          std::move(framed), entries, std::nullopt);
        auto pressable = gui::MouseArea<ModPanelMessage>(std::move(tipped))
                             .on_press(mod_panel::TargetClicked{item.target})
                             .interaction(gui::Interaction::Pointer);
        // Hover sits on an outer area around the one that takes the press.
        row.push(gui::MouseArea<ModPanelMessage>(std::move(pressable))
                     .on_enter(mod_panel::TargetEntered{item.target})
                     .on_exit(mod_panel::TargetExited{item.target}));
    }
    return row;
}

} // namespace vorlane
