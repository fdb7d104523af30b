/*
 * Builds a card for one modulation source: a head row that can be grabbed, then the caller's
 * panel. The mouse messages carry just the source id, so what a press or hover leads to is decided
 * where they are handled. wrap_chip_container adds the border and padding and can wrap any other
 * column in the same way.
 */
#include "src/editor/source_chip.hpp"

#include "platform/gui/widgets/mouse_area.hpp"
#include "platform/gui/widgets/tooltip.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/source_strip.hpp"

namespace vorlane {

using velmik::ModPanelMessage;
namespace mod_panel = velmik::mod_panel;

gui::Element<ModPanelMessage> build_source_chip(const velmik::ModRouteTable& snapshot,
                                                std::string_view caption, std::uint8_t source,
                                                gui::Element<ModPanelMessage> panel) {
    auto head = gui::Row<ModPanelMessage>()
                    .spacing(8)
                    .align_y(gui::Align::Center)
                    .push(build_colour_dot<ModPanelMessage>(velmik::source_colour(source)))
                    .push(build_caption(caption));
    // The area wraps just the dot and caption, so these messages don't come from the target text
    // or from the panel's own controls.
    auto area = gui::MouseArea<ModPanelMessage>(std::move(head))
                    .on_press(mod_panel::SourcePressed{source})
                    .on_enter(mod_panel::SourceEntered{source})
                    .on_exit(mod_panel::SourceExited{source})
                    .interaction(gui::Interaction::Grab);
    // The filler takes the spare width and pushes the target list to the right edge; that text is
    // empty when the source has no active route.
    auto top =
        gui::Row<ModPanelMessage>()
            .spacing(8)
            .align_y(gui::Align::Center)
            .push(gui::Tooltip<ModPanelMessage>(
                std::move(area),
                [] { return build_tooltip_bubble("Drag onto a control, or click to arm"); },
                gui::TooltipPosition::Top))
            .push(gui::Space(gui::Length::fill(), gui::Length::shrink()))
            .push(build_small_text(list_source_targets_text(snapshot, source), palette::subtle));
    return wrap_chip_container(
        gui::Column<ModPanelMessage>().spacing(12).push(std::move(top)).push(std::move(panel)));
}

gui::Element<ModPanelMessage> wrap_chip_container(gui::Column<ModPanelMessage> column) {
    // Filling both directions makes the card take the space its parent gives it, whatever the size
    // of its column.
    return gui::Container<ModPanelMessage>(std::move(column))
        .padding(12)
        .width(gui::Length::fill())
        .height(gui::Length::fill())
        .style(bordered_panel_style_r12());
}

} // namespace vorlane
