/*
 * Turns the editor's state into one tree of widgets. The parts are built with message types of
 * their own, and each is mapped or given a wrap function on its way in, so the finished tree
 * carries EditorMessage alone. build_page_body picks the page and decides whether it may be reused
 * from an earlier build; build_editor_view sets it between header and keyboard. Edits leave as
 * messages.
 */
#include "src/editor/window_view.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/widgets/memo.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/editor_update.hpp"
#include "src/editor/fx_page.hpp"
#include "src/editor/header_view.hpp"
#include "src/editor/main_page.hpp"
#include "src/editor/mod_knob_view.hpp"
#include "src/editor/mod_page.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/preset_views.hpp"
#include "src/editor/settled_key.hpp"
#include "src/editor/source_strip.hpp"
#include "src/editor/string_bar.hpp"
#include "velmik/src/widgets/keyboard/piano_keyboard.hpp"

#include <utility>

namespace vorlane {

namespace {

using gui::Length;
using Msg = EditorMessage;

gui::Element<Msg> build_effects_page(const VorlaneGui& gui) {
    SynthParams& params = *gui.inputs.params;
    // Read once, so that all knobs of one build share the same instant.
    const gui::Instant now = gui.clock->now();
    // The state outlives every element built from it.
    FxKnobBuilder knob_builder = [&gui, &params, now](std::uint8_t index, velmik::Knob knob) {
        return build_fx_mod_knob(gui.mod_panel, std::move(knob), params.mod_matrix, params.fx,
                                 index, now)
            .map(wrap_as_modulation);
    };
    return build_fx_page(gui.rack, params.fx, wrap_fx_rack_message, knob_builder,
                         wrap_param_edit_message);
}

// The modulation and effects pages hold nothing that moves with the sound but the effect knobs'
// dots, which follow it while drawing, so each is built again only when the settled key moves.
gui::Element<Msg> build_page_body(const VorlaneGui& gui) {
    // The main page has no memo and is built on every call. Any page value other than main_page
    // and mod_page ends at the effects page.
    switch (gui.page) {
    case main_page:
        return build_synth_page(gui);
    case mod_page:
        // The key has to move with everything the builder reads: a value that changes without
        // moving it would leave the old page on screen. The builder holds gui by reference, so the
        // state must still be there when the memo calls it.
        return gui::memo<Msg>(settled_key(gui), [&gui] {
            SynthParams& p = *gui.inputs.params;
            return build_mod_page(gui.mod_panel, p.env1, p.env2, p.lfo1, p.lfo2, p.mod_matrix,
                                  p.bend_range, p.vel)
                .map(wrap_as_modulation);
        });
    default:
        return gui::memo<Msg>(settled_key(gui), [&gui] { return build_effects_page(gui); });
    }
}

} // namespace

gui::Element<EditorLinkMessage> build_keyboard(const EditorLink& link) {
    velmik::PianoKeyboard<EditorLinkMessage> keyboard;
    // Without a typing keyboard the label lookup gets a null pointer, not an empty keyboard.
    const auto* typing = link.typing_keyboard ? &*link.typing_keyboard : nullptr;
    for (const tamsel::ComputerKeyLabel& l : tamsel::computer_key_labels(typing))
        keyboard.keys.key_labels.push_back({l.note, l.label});
    // The note number is the position in held_keys, so key 60 lights exactly when held_keys[60] is
    // set.
    for (std::size_t note = 0; note < link.held_keys.size(); ++note)
        keyboard.keys.lit.set(note, link.held_keys[note]);
    keyboard.keys.width = Length::fill();
    keyboard.keys.height = Length::fixed(link.keyboard_height);
    // These produce link messages; build_editor_view maps them to the editor's own type.
    keyboard.note_on = wrap_key_note_on;
    keyboard.note_off = wrap_key_note_off;
    return keyboard;
}

gui::Element<Msg> build_editor_view(const VorlaneGui& gui) {
    gui::Element<Msg> body = build_page_body(gui);
    auto root = gui::Column<Msg>()
                    .padding(16)
                    .spacing(6)
                    .height(Length::fill())
                    .align_x(gui::Align::Start)
                    .push(build_header_row(gui));
    const std::uint8_t current = current_preset_index(*gui.inputs.params);
    // A view returned here takes the place of the page: the body built above is then dropped, and
    // neither the string bar nor the source strip is added. An empty result leads to the page
    // layout.
    if (auto browser = wrap_preset_browser_view(gui.link.browser, current)) {
        root.push(std::move(*browser));
    } else {
        // A column of its own, so that string bar and page stand 12 apart while the root keeps its
        // spacing of 6.
        auto column = gui::Column<Msg>().spacing(12).height(Length::fill());
        if (gui.page != main_page)
            column.push(build_string_bar(gui));
        column.push(std::move(body));
        root.push(std::move(column));
        root.push(build_source_strip(gui.mod_panel, gui.clock->now()).map(wrap_as_modulation));
    }
    // Outside the branch, so the keyboard stays playable while the browser is open.
    root.push(build_keyboard(gui.link).map(wrap_as_link));
    auto backdrop = gui::Container<Msg>(std::move(root))
                        .width(Length::fill())
                        .height(Length::fill())
                        .style(tinted_background_style(palette::background));
    // Applied last, around the finished window, because the ghost of a drag may have to appear
    // over any part of it.
    return build_drag_overlay<Msg>(gui.mod_panel, std::move(backdrop), wrap_as_modulation);
}

} // namespace vorlane
