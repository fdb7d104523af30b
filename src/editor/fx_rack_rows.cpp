/*
 * Turns an effect id into a rack row. `fx_rack_entry` finds the effect's name, switch and mix
 * parameter, and `build_fx_rack_row` sets widgets on them, then wraps the row in a frame, a mouse
 * area and a key. Control edits, presses and hovers all leave as one rack message type. Selection,
 * hover and drag come from the rack state; nothing is kept here between builds.
 */
#include "src/editor/fx_rack_rows.hpp"

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/borders.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/keyed.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/palette.hpp"
#include "velmik/src/fx_rack/effect_toggle.hpp"
#include "velmik/src/widgets/param_slider.hpp"

namespace vorlane {

namespace {

using gui::Length;
using velmik::FxRackMessage;
namespace fx_rack = velmik::fx_rack;

constexpr float row_height = 30, slider_width = 96, mix_text_width = 36;

gui::ContainerStyle fx_rack_row_style(gui::Color accent, bool selected, bool drop_target) {
    gui::ContainerStyle style;
    if (selected)
        style.background = palette::panel;
    // A drop target's accent outline wins over the selected row's track colour; the selected
    // background stays either way.
    style.border = selected || drop_target ? line_border(drop_target ? accent : palette::track, 6)
                                           : no_border(6);
    return style;
}

// A row's switch and slider edits travel in the rack's message unchanged.
gui::Element<FxRackMessage> as_rack_message(gui::Element<ParamEdit> e) {
    return std::move(e).map([](ParamEdit&& edit) { return FxRackMessage(edit); });
}

} // namespace

// The pointers in the entry refer into `fx`, which must outlive it.
std::optional<FxRackEntry> fx_rack_entry(tamsel::FxParams& fx, std::uint8_t effect) {
    // There is no default case: an id that names no effect leaves the switch and reaches the empty
    // result below.
    switch (static_cast<tamsel::EffectKind>(effect)) {
    case tamsel::EffectKind::Filter:
        return FxRackEntry{"Filter", &fx.filter.on, &fx.filter.mix};
    case tamsel::EffectKind::Distortion:
        return FxRackEntry{"Distortion", &fx.distortion.on, &fx.distortion.mix};
    case tamsel::EffectKind::Chorus:
        return FxRackEntry{"Chorus", &fx.chorus.on, &fx.chorus.mix};
    case tamsel::EffectKind::Flanger:
        return FxRackEntry{"Flanger", &fx.flanger.on, &fx.flanger.mix};
    case tamsel::EffectKind::Delay:
        return FxRackEntry{"Delay", &fx.delay.on, &fx.delay.mix};
    case tamsel::EffectKind::Reverb:
        return FxRackEntry{"Reverb", &fx.reverb.on, &fx.reverb.mix};
    case tamsel::EffectKind::Eq:
        return FxRackEntry{"EQ", &fx.eq.on, &fx.eq.mix};
    }
    return std::nullopt;
}

gui::Element<FxRackMessage> build_fx_rack_row(const velmik::FxRackState& rack,
                                              std::uint64_t position, std::uint8_t effect,
                                              tamsel::FxParams& fx) {
    const std::optional<FxRackEntry> entry = fx_rack_entry(fx, effect);
    // Everything below dereferences `entry`, so an unknown effect has to end here.
    if (!entry)
        return {};
    const bool enabled = entry->on->value();
    const bool selected = rack.selected == effect;
    // `hovered_row` is a slot while `dragged` is an effect id. With effect 4 dragged over slot 1
    // holding effect 2, that row is the target; over the slot that holds effect 4 itself, no row
    // is.
    const bool drop_target =
        rack.hovered_row == position && rack.dragged != velmik::no_effect && rack.dragged != effect;

    velmik::ParamSlider mix(*entry->mix, rack.accent);
    mix.width = Length::fixed(slider_width);
    // Only the slider is disabled for an effect that is off; the switch stays live so the row can
    // turn it on again.
    mix.disabled = !enabled;

    // The name takes the leftover width, which keeps the slider and value aligned from row to row
    // whatever the name's length.
    auto row = gui::Row<FxRackMessage>()
                   .spacing(6)
                   .align_y(gui::Align::Center)
                   .push(gui::text("⠿").size(12).line_height(1.3f).color(palette::disabled))
                   .push(as_rack_message(velmik::EffectToggle(*entry->on, rack.accent)))
                   .push(gui::text(std::string(entry->name))
                             .size(12)
                             .line_height(1.3f)
                             .color(enabled ? palette::text : palette::disabled)
                             .width(Length::fill()))
                   .push(as_rack_message(std::move(mix)))
                   .push(build_small_text(entry->mix->host_text(entry->mix->value()),
                                          enabled ? palette::muted : palette::disabled)
                             .font(geist_mono)
                             .align_x(gui::Align::End)
                             .width(Length::fixed(mix_text_width)));
    auto framed = gui::Container<FxRackMessage>(std::move(row))
                      .width(Length::fill())
                      .height(Length::fixed(row_height))
                      .padding(gui::Padding(0, 8))
                      .align_y(gui::Align::Center)
                      .style(fx_rack_row_style(rack.accent, selected, drop_target));
    // A press names the effect, which a reorder doesn't change; enter and exit name the slot, the
    // value that `hovered_row` is compared with above.
    auto area = gui::MouseArea<FxRackMessage>(std::move(framed))
                    .on_press(fx_rack::RowPressed{effect})
                    .on_enter(fx_rack::RowEntered{position})
                    .on_exit(fx_rack::RowExited{position})
                    .interaction(gui::Interaction::Grab);
    // Effect ids 0..6 become keys 1..7, so no row has key 0.
    return Keyed<FxRackMessage>(std::move(area), std::uint64_t{effect} + 1);
}

// Returns the container rather than an element so that the caller can still set a width, as the
// page does for the rack but not for the panel.
gui::Container<EditorMessage> wrap_fx_column(gui::Element<EditorMessage> content) {
    return std::move(gui::Container<EditorMessage>(std::move(content))
                         .padding(12)
                         .style(bordered_panel_style_r12()));
}

} // namespace vorlane
