/*
 * Lays out the synth page as two rows of cards, built from the parameters, the editor state and
 * one copy of the string snapshot. build_synth_page first works out the highlighted section and
 * that copy, then hands them to the cards that show them. Excite, Filter, Amp and Out go through a
 * memo under one shared key instead, so whatever they read must either be covered by that key or
 * be read while drawing. Knob and selector edits leave as EditorMessages; the parameters are only
 * read here.
 */
#include "src/editor/main_page.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/memo.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/dsp/mass_chain.hpp"
#include "src/editor/excite_card.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/lfo_controls.hpp"
#include "src/editor/material_rows.hpp"
#include "src/editor/mod_target_wrapper.hpp"
#include "src/editor/page_controls.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/scan_card.hpp"
#include "src/editor/settled_key.hpp"
#include "src/editor/shape_panels.hpp"
#include "src/editor/string_view.hpp"
#include "velmik/src/fx_rack/fx_displays.hpp"
#include "velmik/src/widgets/param_slider.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace vorlane {

namespace {

using gui::Length;
using Column = gui::Column<EditorMessage>;
using Row = gui::Row<EditorMessage>;

// The frame shared by the page's cards. It fills the height of its row, so the cards of a row end
// level whatever they contain.
gui::Element<EditorMessage> card(gui::Element<EditorMessage> content, Length width,
                                 gui::Padding padding = 12) {
    return gui::Container<EditorMessage>(std::move(content))
        .width(width)
        .height(Length::fill())
        .padding(padding)
        .style(bordered_panel_style_r12());
}

// The caption takes the width its row has left, which pushes the children after it to the right
// edge.
gui::Element<EditorMessage> wide_caption(std::string_view title) {
    return build_caption(title).width(Length::fill());
}

// The two builders the Excite card calls for its modulatable knobs and its sync toggle. The first
// keeps a reference to `gui`, so the parts must not outlive it; the second wraps the toggle's
// ParamEdit into the page's message type.
ExciteCardParts excite_parts(const VorlaneGui& gui) {
    return {
        [&gui](FloatParameter& param, std::string_view caption, std::uint8_t target) {
            return build_page_mod_knob(gui, page_knob(param, std::string(caption), 30), target);
        },
        [](ChoiceParameter& sync) { return build_sync_rate_row(sync).map(wrap_as_param_edit); }};
}

// The view gets the snapshot pointer itself, not the copy that build_synth_page takes for the Scan
// and Material cards.
gui::Element<EditorMessage> string_card(const VorlaneGui& gui, EditorSection highlight) {
    SynthParams& p = *gui.inputs.params;
    velmik::ParamSlider hardening(p.hardening, palette::accent);
    hardening.label = "Hardening";
    hardening.width = Length::fixed(170);
    hardening.height = Length::fixed(34);
    auto header =
        Row()
            .spacing(12)
            .align_y(gui::Align::Center)
            .push(wide_caption("String"))
            .push(build_small_text(std::to_string(kMassCount) + " masses", palette::subtle))
            .push(gui::Element<velmik::ParamEdit>(std::move(hardening)).map(wrap_as_param_edit))
            .push(build_page_selector(p.boundary, {"Ring", "Fixed ends"}, Length::fixed(150)));
    return Column()
        .spacing(12)
        .push(std::move(header))
        .push(StringView<EditorMessage>(Length::fill(), Length::fill(),
                                        {gui.inputs.snapshot, highlight}));
}

gui::Element<EditorMessage> filter_card(const VorlaneGui& gui) {
    SynthParams& p = *gui.inputs.params;
    velmik::FilterResponseView response(Length::fill(), Length::fixed(80), palette::accent);
    response.cutoff = p.filter_cutoff.value();
    response.resonance = p.filter_resonance.value();
    const std::int32_t mode = p.filter_mode.value();
    // The range is checked before the cast, because -1 cast to eight bits would become 255. A mode
    // outside 0..3 draws as mode 0.
    response.mode = static_cast<std::uint8_t>(mode >= 0 && mode < 4 ? mode : 0);
    // The filling spaces at both ends of the knob row share the leftover width and so centre the
    // three knobs. Cutoff and resonance are modulation targets 4 and 5; key track is a plain knob
    // without a target.
    return Column()
        .spacing(12)
        .push(Row().spacing(6).align_y(gui::Align::Center).push(wide_caption("Filter")))
        .push(build_page_selector(p.filter_mode, {"LP", "HP", "BP", "Notch"}, Length::fill()))
        .push(std::move(response))
        .push(Row()
                  .spacing(12)
                  .push(gui::Space(Length::fill(), Length::shrink()))
                  .push(build_page_mod_knob(gui, page_knob(p.filter_cutoff, "Cutoff", 44), 4))
                  .push(build_page_mod_knob(gui, page_knob(p.filter_resonance, "Resonance", 44), 5))
                  .push(build_plain_knob(page_knob(p.filter_key_track, "Key track", 44)))
                  .push(gui::Space(Length::fill(), Length::shrink())));
}

gui::Element<EditorMessage> amp_card(const VorlaneGui& gui) {
    // The first number of a chip is its modulation target, so the display order 3, 1, 2 is free to
    // differ from the numbering. The array is static and stays valid after the card is built.
    static const std::array<ModTargetItem, 3> chips{{{3, "Amp"}, {1, "Pitch"}, {2, "Pan"}}};
    SynthParams& p = *gui.inputs.params;
    auto header =
        Row()
            .align_y(gui::Align::Center)
            .push(wide_caption("Amp"))
            .push(build_mod_target_wrapper(gui.mod_panel, chips, p.mod_matrix, gui.clock->now())
                      .map(wrap_as_modulation));
    // The full form: four 44-px knobs packed at the left.
    auto envelope = build_envelope_panel(p.env1, palette::accent, 0, 80, 44);
    return Column()
        .spacing(12)
        .push(std::move(header))
        .push(std::move(envelope).map(wrap_as_param_edit));
}

gui::Element<EditorMessage> out_card(const VorlaneGui& gui) {
    SynthParams& p = *gui.inputs.params;
    // 6 rather than 12 between the children: with 12 the caption and the three knobs need
    // 263 px where the card has 242 inside.
    return Column()
        .spacing(6)
        .align_x(gui::Align::Center)
        .push(wide_caption("Out"))
        .push(gui::Space(Length::shrink(), Length::fill()))
        .push(build_plain_knob(page_knob(p.detune, "Detune", 30)))
        .push(build_plain_knob(page_knob(p.level_comp, "Level comp", 30)))
        .push(build_plain_knob(page_knob(p.gain, "Gain", 30)))
        .push(gui::Space(Length::shrink(), Length::fill()));
}

} // namespace

// As wide as the plain gap between cards and as high as the row, so the sign sits at the cards'
// mid-height.
gui::Element<EditorMessage> build_flow_arrow() {
    return gui::Container<EditorMessage>(
               gui::text("\u203A").size(12).line_height(1.3f).color(palette::hover))
        .width(Length::fixed(12))
        .height(Length::fill())
        .center(gui::Align::Center);
}

gui::Element<EditorMessage> build_synth_page(const VorlaneGui& gui) {
    SynthParams& p = *gui.inputs.params;
    const EditorSection highlight = shown_section(gui.active_section, gui.hovered_section);
    // Read once per pass, so the Scan and Material cards show the same state of the string.
    // Without a snapshot both work from a default-constructed one.
    const tamsel::StringSnapshotData chain =
        gui.inputs.snapshot ? tamsel::read_string_snapshot(*gui.inputs.snapshot)
                            : tamsel::StringSnapshotData{};

    // Material rows call this for their amount cell. The knob has no label, since the column head
    // names it, and shows its value instead.
    const AmountKnobBuilder amount = [&gui](const MaterialRow& row) {
        velmik::Knob knob = page_knob(*row.amount, std::nullopt, 30);
        knob.show_value = true;
        return build_page_mod_knob(gui, std::move(knob), row.mod_target);
    };

    // The cards that only the settled inputs move are built again only when those do: their
    // knobs' dots follow the sound while drawing.
    const std::uint64_t key = settled_key(gui);
    // A builder passed here may capture `gui`, but not `highlight` or `chain`: these change
    // without the key being derived from them here, and the card would keep showing the old ones.
    const auto settled = [key](auto build) { return gui::memo<EditorMessage>(key, build); };

    // The row sets no spacing; the arrows are the gaps. Excite, Scan and two arrows take 330 + 224
    // + 24 = 578 px, and String gets the rest, 422 px on a page 1000 px wide.
    auto top = Row()
                   .height(Length::fixed(254))
                   .push(settled([&gui] {
                       return card(build_section_card<EditorMessage>(
                                       "Excite", "how energy gets in",
                                       build_excite_content(*gui.inputs.params, excite_parts(gui))),
                                   Length::fixed(330));
                   }))
                   .push(build_flow_arrow())
                   .push(card(string_card(gui, highlight), Length::fill()))
                   .push(build_flow_arrow())
                   .push(card(build_section_card<EditorMessage>("Scan", "reads it as a wave",
                                                                build_scan_content(gui, chain)),
                              // 7 rather than 12 at the sides: the path row needs 210 px.
                              Length::fixed(224), gui::Padding(12, 7)));
    // Fills the height left under the 254 px row. The gaps and the Out card take 132 px, and the
    // other cards share the remainder 135 : 100 : 100; of 1000 px that leaves 868, about 350 for
    // Material and 259 each for Filter and Amp. Material is followed by a plain gap, as it is no
    // step in the chain the arrows show.
    auto bottom =
        Row()
            .height(Length::fill())
            .push(card(build_section_card<EditorMessage>(
                           "Material", "what the string is made of, per mass",
                           build_material_content(chain, highlight, p, amount)),
                       Length::fill_portion(135)))
            .push(gui::Space(Length::fixed(12), Length::shrink()))
            .push(settled([&gui] { return card(filter_card(gui), Length::fill_portion(100)); }))
            .push(build_flow_arrow())
            .push(settled([&gui] { return card(amp_card(gui), Length::fill_portion(100)); }))
            .push(build_flow_arrow())
            .push(settled([&gui] { return card(out_card(gui), Length::fixed(96)); }));
    return Column().spacing(12).height(Length::fill()).push(std::move(top)).push(std::move(bottom));
}

} // namespace vorlane
