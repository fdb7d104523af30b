/*
 * Lays out the effects page as two framed columns: the chain's rows on the left, the selected
 * effect's controls on the right. The rack column is built in the rack's own message type and
 * passes through `wrap_rack` before it is framed, while the panel already yields editor messages.
 * Both columns read the same rack state.
 */
#include "src/editor/fx_page.hpp"

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/fx_rack_rows.hpp"
#include "src/editor/layout_helpers.hpp"
#include "tamsel/src/effects/chain_config.hpp"

namespace vorlane {

namespace {

using gui::Length;
using velmik::FxRackMessage;

// In a row the slider, gap and value take 96 + 6 + 36 = 138, so the 140 header keeps "Mix" roughly
// over the slider.
constexpr float rack_width = 330, mix_header_width = 140;

gui::Element<FxRackMessage> build_rack_column(const velmik::FxRackState& rack,
                                              tamsel::FxParams& fx) {
    auto column = gui::Column<FxRackMessage>().spacing(4).align_x(gui::Align::Start);
    column.push(
        gui::Row<FxRackMessage>()
            .push(build_caption("Chain").width(Length::fill()))
            .push(build_small_text("Mix", palette::subtle).width(Length::fixed(mix_header_width))));
    // `position` is the slot in the chain and `order[position]` the effect in it; a row needs
    // both, the slot for hover and the effect for everything else.
    const tamsel::EffectOrder order = tamsel::chain_order_from_params(fx);
    for (std::uint64_t position = 0; position < order.size(); ++position)
        column.push(
            build_fx_rack_row(rack, position, static_cast<std::uint8_t>(order[position]), fx));
    // Pushes the hint to the bottom and makes the rack as tall as the page.
    column.push(gui::Space(Length::shrink(), Length::fill()));
    column.push(build_small_text("Drag to reorder", palette::disabled));
    return column;
}

} // namespace

gui::Element<EditorMessage> build_fx_page(const velmik::FxRackState& rack, tamsel::FxParams& fx,
                                          FxRackWrapper wrap_rack,
                                          const FxKnobBuilder& knob_builder,
                                          ParamEditWrapper wrap_edit) {
    return gui::Row<EditorMessage>()
        .spacing(12)
        .height(Length::fill())
        .align_y(gui::Align::Start)
        .push(wrap_fx_column(build_rack_column(rack, fx).map(wrap_rack))
                  .width(Length::fixed(rack_width)))
        .push(wrap_fx_column(
            build_fx_module_panel(rack.selected, fx, rack.accent, knob_builder, wrap_edit)));
}

} // namespace vorlane
