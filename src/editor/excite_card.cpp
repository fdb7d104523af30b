/*
 * Builds the card's two titled control groups, strike and drive, with a thin rule between them.
 * Modulatable knobs and the sync toggle come from the callbacks in ExciteCardParts, while the
 * shape selectors and plain knobs are made here and have their edits wrapped as editor messages.
 * build_excite_content collects the controls of a group in a vector and moves them into
 * build_knob_group, which lays them out in equal cells. No state is kept from one build to the
 * next.
 */
#include "src/editor/excite_card.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/hover_section.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/lfo_controls.hpp"
#include "src/editor/palette.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

namespace vorlane {

namespace {

using gui::Length;
using velmik::ParamEdit;

// These set how many shapes the selectors offer, so they have to keep step with the choices of
// strike_shape and drive_shape.
constexpr std::uint8_t strike_shape_count = 7, lfo_shape_count = 6;

gui::Element<EditorMessage> as_editor(gui::Element<ParamEdit> e) {
    return std::move(e).map([](ParamEdit&& p) { return wrap_param_edit_message(p); });
}

gui::Element<EditorMessage> selector(ChoiceParameter& param,
                                     std::vector<velmik::SegmentOption> options) {
    velmik::SegmentedControl control(param, std::move(options));
    control.custom_height = 24;
    control.label_font = geist;
    return as_editor(std::move(control));
}

// A knob without a modulation target; knobs that have one come from parts.mod_knob.
gui::Element<EditorMessage> knob(FloatParameter& param, const char* caption) {
    velmik::Knob k(param, std::string(caption), 30);
    k.label_font = geist;
    return as_editor(std::move(k));
}

} // namespace

gui::Element<EditorMessage> build_knob_group(std::string_view title, gui::Color dot,
                                             gui::Element<EditorMessage> header,
                                             std::vector<gui::Element<EditorMessage>> items) {
    // Must be read before the header is moved into its container below. The container then takes
    // over the header's own wish to fill the height or shrink.
    const bool header_fills = header.widget().size().height.fills();
    auto title_row = gui::Row<EditorMessage>()
                         .spacing(6)
                         .align_y(gui::Align::Center)
                         .push(build_colour_dot<EditorMessage>(dot))
                         .push(build_small_text(std::string(title), palette::muted)
                                   .font(geist_medium)
                                   .width(Length::fixed(40)))
                         .push(gui::Container<EditorMessage>(std::move(header))
                                   .width(Length::fill())
                                   .height(header_fills ? Length::fill() : Length::shrink()));
    auto cells = gui::Row<EditorMessage>().width(Length::fill());
    for (auto& item : items) {
        // Read before the move for the same reason as the header.
        const bool fills = item.widget().size().height.fills();
        cells.push(gui::Container<EditorMessage>(std::move(item))
                       .width(Length::fill())
                       .height(fills ? Length::fill() : Length::shrink())
                       .align_x(gui::Align::Center));
    }
    // Pads the row to six cells so that knobs in different groups line up: four items get two
    // spacers and still take a sixth of the width each. With more than six, nothing is added and
    // the cells get narrower. Moving the elements out above did not change items.size().
    for (size_t n = items.size(); n < 6; ++n)
        cells.push(gui::Space(Length::fill(), Length::shrink()));
    return gui::Column<EditorMessage>()
        .spacing(6)
        .width(Length::fill())
        .push(std::move(title_row))
        .push(std::move(cells));
}

gui::Element<EditorMessage> build_group_divider() {
    return gui::Container<EditorMessage>(gui::Element<EditorMessage>())
        .width(Length::fill())
        .height(Length::fixed(1))
        .style(tinted_background_style(palette::track));
}

// The free-running knob is passed as a function, so it need not exist while a division is chosen.
// Target 15 belongs to that knob alone; the synced form is given just the edit wrapper.
gui::Element<EditorMessage> build_drive_rate_control(SynthParams& p, const ExciteCardParts& parts) {
    return build_synced_rate_knob<EditorMessage>(
        p.drive_sync, "Rate", 30, wrap_param_edit_message,
        [&] { return parts.mod_knob(p.drive_rate, "Rate", 15); });
}

gui::Column<EditorMessage> build_excite_content(SynthParams& p, const ExciteCardParts& parts) {
    std::vector<gui::Element<EditorMessage>> strike;
    strike.reserve(6);
    // The last argument is the modulation target, not the place in the row. A knob may move to
    // another cell but has to keep its number, as the jump from 9 to 18 shows.
    strike.push_back(parts.mod_knob(p.strike_pos, "Position", 6));
    strike.push_back(parts.mod_knob(p.strike_width, "Width", 7));
    strike.push_back(parts.mod_knob(p.strike_amount, "Strike", 8));
    strike.push_back(parts.mod_knob(p.pluck_amount, "Pluck", 9));
    strike.push_back(parts.mod_knob(p.bow_pressure, "Bow", 18));
    strike.push_back(parts.mod_knob(p.bow_speed, "Speed", 19));

    std::vector<gui::Element<EditorMessage>> drive;
    drive.reserve(6);
    drive.push_back(build_drive_rate_control(p, parts));
    // The fixed space sets the toggle six pixels lower in its cell, next to the taller knobs.
    drive.push_back(gui::Column<EditorMessage>()
                        .push(gui::Space(Length::shrink(), Length::fixed(6)))
                        .push(parts.sync_toggle(p.drive_sync)));
    drive.push_back(parts.mod_knob(p.drive_depth, "Depth", 17));
    drive.push_back(parts.mod_knob(p.drive_pos, "Position", 16));
    // Width and Input take no modulation target, so they bypass the callbacks.
    drive.push_back(knob(p.drive_width, "Width"));
    drive.push_back(knob(p.sidechain_input, "Input"));

    // The rule is pushed between the two hover sections and belongs to neither.
    return gui::Column<EditorMessage>()
        .spacing(6)
        .width(Length::fill())
        .push(wrap_hover_section(
            build_knob_group("Strike", palette::text,
                             selector(p.strike_shape, strike_shape_previews(0, strike_shape_count)),
                             std::move(strike)),
            EditorSection::Strike))
        .push(build_group_divider())
        .push(wrap_hover_section(
            build_knob_group("Drive", palette::teal,
                             selector(p.drive_shape, lfo_panel_shape_previews(0, lfo_shape_count)),
                             std::move(drive)),
            EditorSection::Drive));
}

} // namespace vorlane
