/*
 * Lays out a fixed-height strip of three parts: two scan knobs, the live chain view and two output
 * knobs, with separators between them. build_string_bar takes the parameters from the editor
 * inputs, and the helpers above it turn them into elements that are moved into one row. The rate
 * knob goes through build_page_mod_knob with its target number, while the other three are plain
 * knobs.
 */
#include "src/editor/string_bar.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/page_controls.hpp"
#include "src/editor/string_view.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <string>

namespace vorlane {

namespace {

using gui::Length;
using Msg = EditorMessage;

// The main page's scan-rate knob stands for the same target.
constexpr std::uint8_t scan_rate_target = 14;

// Label shown, text 11, the accent: the knob's own defaults.
velmik::Knob bar_knob(velmik::ParamRef param, const char* label) {
    return page_knob(param, std::string(label), 44);
}

gui::Element<Msg> plain_knob(velmik::ParamRef param, const char* label) {
    return build_plain_knob(bar_knob(param, label));
}

gui::Element<Msg> knob_pair(gui::Element<Msg> left, gui::Element<Msg> right) {
    return gui::Row<Msg>().push(std::move(left)).push(std::move(right));
}

// The chain view gets the snapshot handle itself and not a reading of it. The emphasised section
// is settled here, while the view is built, with the section being edited winning over the hovered
// one.
gui::Element<Msg> chain_column(const VorlaneGui& gui) {
    // The filling space between the two texts takes the spare width, which pushes the mass count
    // to the far end of the row.
    auto caption_row =
        gui::Row<Msg>()
            .align_y(gui::Align::Center)
            .push(build_caption("Chain"))
            .push(gui::Space(Length::fill(), Length::shrink()))
            .push(build_small_text(std::to_string(tamsel::kSnapshotMasses) + " masses",
                                   palette::subtle));
    return gui::Column<Msg>()
        .spacing(12)
        .width(Length::fill())
        .height(Length::fill())
        .push(std::move(caption_row))
        .push(StringView<Msg>(
            Length::fill(), Length::fill(),
            {gui.inputs.snapshot, shown_section(gui.active_section, gui.hovered_section)}));
}

} // namespace

// inputs.params is dereferenced without a check, so it must be set before the first view is built.
gui::Element<Msg> build_string_bar(const VorlaneGui& gui) {
    SynthParams& p = *gui.inputs.params;
    // Built ahead of the row because it is the one knob that also needs gui and the target number.
    auto rate = build_page_mod_knob(gui, bar_knob(p.scan_rate, "Rate"), scan_rate_target);
    auto row =
        gui::Row<Msg>()
            .spacing(12)
            .align_y(gui::Align::Start)
            .push(build_titled_section<Msg>(
                "Scan", knob_pair(std::move(rate), plain_knob(p.octave_mix, "Octave"))))
            .push(build_separator<Msg>())
            .push(chain_column(gui))
            .push(build_separator<Msg>())
            .push(build_titled_section<Msg>(
                "Output", knob_pair(plain_knob(p.detune, "Detune"), plain_knob(p.gain, "Gain"))));
    return gui::Container<Msg>(std::move(row))
        .width(Length::fill())
        .height(Length::fixed(150))
        .padding(12)
        .style(bordered_panel_style_r12());
}

} // namespace vorlane
