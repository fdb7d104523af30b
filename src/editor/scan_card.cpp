/*
 * Builds the content of a card that previews and edits how the chain is read. scan_preview_samples
 * reads the chain's displacements with the current parameter values, and build_scan_content puts
 * that curve above the knobs, pick lists and selectors bound to the same parameters. The samples
 * are computed once per build, so an edit reaches the curve when the content is next built.
 */
#include "src/editor/scan_card.hpp"

#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "src/dsp/scan.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/page_controls.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/widget_styles.hpp"
#include "velmik/src/widgets/waveform_view.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlane {

namespace {

using gui::Length;

constexpr std::uint64_t preview_samples = 512;
// Shared by side_label and the label column of build_labelled_row, so labels take the same width
// in the path row and in the two rows below it.
constexpr float label_width = 34;

gui::Text side_label(std::string_view label) {
    return build_small_text(std::string(label), palette::subtle).width(Length::fixed(label_width));
}

// The parameter's options by their display names; an index past them shows the first.
gui::Element<EditorMessage> choice_pick_list(ChoiceParameter& param, float width) {
    // Option ids are 8 bits wide, so the list is right for up to 256 options.
    std::vector<std::uint8_t> options;
    // A negative count would become a huge size when converted, so it is raised to 0 first; the
    // loop below then adds nothing.
    options.reserve(static_cast<std::size_t>(std::max(param.option_count(), 0)));
    for (std::int32_t i = 0; i < param.option_count(); ++i)
        options.push_back(static_cast<std::uint8_t>(i));
    // Read once, so the range check and the option shown use the same value even if the parameter
    // changes in between.
    const std::int32_t current = param.value();
    // With 5 options, 4 shows option 4, while 5 or -1 shows option 0. The check comes before the
    // cast, which would turn -1 into 255. The parameter itself is not written.
    const auto shown =
        static_cast<std::uint8_t>(current >= 0 && current < param.option_count() ? current : 0);
    // The closures below keep this pointer, so the parameter must outlive the pick list.
    ChoiceParameter* p = &param;
    return gui::PickList<std::uint8_t, EditorMessage>(
               std::move(options), shown,
               [p](std::uint8_t i) { return pick_option_as_editor_message(*p, i); },
               [p](const std::uint8_t& i) { return p->display_names()[i]; })
        .width(Length::fixed(width))
        .text_size(11)
        .padding(gui::Padding(3, 8))
        .style(pick_list_style(palette::accent))
        .menu_style(pick_list_menu_style());
}

} // namespace

gui::Element<EditorMessage> build_labelled_row(std::string_view label,
                                               gui::Element<EditorMessage> element) {
    return gui::Row<EditorMessage>()
        .spacing(6)
        .align_y(gui::Align::Center)
        .push(
            gui::Column<EditorMessage>().width(Length::fixed(label_width)).push(side_label(label)))
        .push(std::move(element));
}

std::vector<float> scan_preview_samples(SynthParams& p,
                                        const tamsel::SnapshotArray& displacements) {
    // Path and stride are folded into one order first; the octave mix goes to the reader as a
    // value of its own.
    const ScanOrder order = scan_order_for_choices(p.scan_path.value(), p.scan_stride.value());
    return read_scan_for_display(preview_samples, static_cast<float>(kMassCount), displacements,
                                 order, p.octave_mix.value());
}

gui::Column<EditorMessage> build_scan_content(const VorlaneGui& gui,
                                              const tamsel::StringSnapshotData& chain) {
    // The view is const, but its pointer leads to mutable parameters, which the controls need in
    // order to edit them.
    SynthParams& p = *gui.inputs.params;
    velmik::WaveformView preview(scan_preview_samples(p, chain.displacements));
    preview.height = Length::fixed(36);
    preview.set_divisions(2);
    preview.colour = palette::accent;
    preview.peak_floor = 0.5f;

    // The equal fillers at both ends share the spare width and so keep the three knobs centred.
    auto knobs = gui::Row<EditorMessage>()
                     .push(gui::Space(Length::fill(), Length::shrink()))
                     .push(build_page_mod_knob(gui, page_knob(p.scan_rate, "Rate", 40), 14))
                     .push(build_plain_knob(page_knob(p.octave_mix, "Octave", 30)))
                     .push(build_plain_knob(page_knob(p.stereo_width, "Width", 30)))
                     .push(gui::Space(Length::fill(), Length::shrink()));

    // The row takes 34 + 6 + 104 + 6 + 60 = 210 px, so a wider list needs that much more room in
    // the card.
    auto path = gui::Row<EditorMessage>()
                    .spacing(6)
                    .align_y(gui::Align::Center)
                    .push(side_label("Path"))
                    .push(gui::Row<EditorMessage>()
                              .spacing(6)
                              .push(choice_pick_list(p.scan_path, 104))
                              .push(choice_pick_list(p.scan_stride, 60)));

    // 3 rather than 6 between the parts: with 6 the card would be 8 px short of its content.
    return gui::Column<EditorMessage>()
        .spacing(3)
        .push(std::move(preview))
        .push(std::move(knobs))
        .push(gui::Space(Length::shrink(), Length::fill()))
        .push(gui::Column<EditorMessage>()
                  .spacing(4)
                  .align_x(gui::Align::Center)
                  .push(std::move(path))
                  .push(build_labelled_row(
                      "Retrig",
                      build_page_selector(p.retrigger, {"Reset", "Continue"}, Length::fill())))
                  .push(build_labelled_row(
                      "LFOs",
                      build_page_selector(p.lfo_start, {"Random", "Reset"}, Length::fill()))));
}

} // namespace vorlane
