/*
 * Builds the header as one row from the editor's current state. `build_header_row` reads the
 * preset index, the page and the window's scale and hands them to the smaller builders. Tabs and
 * buttons emit editor messages directly; the zoom picker works in the link's message type and is
 * mapped at the end. No state is changed here: the tabs, buttons and picker only send messages.
 */
#include "src/editor/header_view.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/editor_update.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/preset_views.hpp"
#include "src/editor/scope_display.hpp"
#include "src/editor/widget_styles.hpp"

#include <algorithm>
#include <array>

namespace vorlane {

namespace {

using gui::Length;
using Msg = EditorMessage;

// A label's index is the page it opens: "Main" sends 0, "Mod" 1 and "FX" 2, so the order here must
// match the page numbers.
constexpr std::array<std::string_view, 3> page_labels = {"Main", "Mod", "FX"};
constexpr std::array<float, 5> zoom_factors = {0.5f, 0.75f, 0.9f, 1.0f, 1.25f};

gui::Element<Msg> build_title_row() {
    return gui::Row<Msg>()
        .spacing(8)
        .width(Length::fixed(200))
        .align_y(gui::Align::Center)
        .push(gui::text("Vorlane")
                  .font(geist_semibold)
                  .size(16)
                  .line_height(1.3f)
                  .color(palette::text))
        .push(build_small_text("scanned synthesis", palette::subtle));
}

} // namespace

gui::Element<Msg> build_page_tabs(std::span<const std::string_view> labels, std::size_t count,
                                  EditorPage page) {
    // Fill tabs make the strip share the header's leftover width with the spacer.
    auto row = gui::Row<Msg>().spacing(2).width(Length::fill());
    // The smaller of the two limits applies: a count of 5 with three labels gives three tabs, and
    // a count of 0 gives an empty strip.
    for (std::size_t i = 0; i < std::min(count, labels.size()); ++i) {
        const bool selected = i == page;
        // The label fills its button both ways, so the centring works across the whole tab and not
        // just the text's own box.
        auto label = gui::text(std::string(labels[i]))
                         .font(selected ? geist_medium : geist)
                         .size(12)
                         .line_height(1.3f)
                         .width(Length::fill())
                         .height(Length::fill())
                         .align_x(gui::Align::Center)
                         .align_y(gui::Align::Center);
        // The selected tab stays pressable and sends its own index again, so `SetPage` can arrive
        // for the page already shown.
        row.push(gui::Button<Msg>(std::move(label))
                     .width(Length::fill())
                     .height(Length::fixed(24))
                     .padding({5, 8})
                     .style(selectable_text_button_style(selected))
                     .on_press(SetPage{i}));
    }
    return gui::Container<Msg>(std::move(row)).width(Length::fill()).padding(2);
}

// The message is fixed when the button is built, so it can't depend on anything that changes
// between the build and the press.
gui::Element<Msg> build_header_button(std::string_view label, Msg message) {
    return gui::Button<Msg>(build_button_text(std::string(label)))
        .height(Length::fixed(32))
        .padding({8, 10})
        .style(plain_button_style)
        .on_press(std::move(message));
}

gui::Element<Msg> build_zoom_picker(float zoom) {
    // `wrap_zoom_choice` turns a picked factor into a link message and `format_zoom_percent`
    // writes its label, so 0.75 reads "75%" and 1.25 reads "125%".
    auto list = gui::PickList<float, EditorLinkMessage>(
                    std::vector<float>(zoom_factors.begin(), zoom_factors.end()), zoom,
                    wrap_zoom_choice, format_zoom_percent)
                    .padding({8, 10})
                    .font(geist_mono)
                    .text_size(11)
                    .style(pick_list_style(palette::accent))
                    .menu_style(pick_list_menu_style());
    return gui::Element<EditorLinkMessage>(std::move(list)).map(wrap_as_link);
}

// Needs `inputs.params` and `link.editor_state` to be set, as both are dereferenced on every
// build.
gui::Element<Msg> build_header_row(const VorlaneGui& gui) {
    const std::uint8_t current = current_preset_index(*gui.inputs.params);
    auto copy_paste = gui::Row<Msg>()
                          .spacing(6)
                          .push(build_header_button("Copy", CopyPreset{}))
                          .push(build_header_button("Paste", PastePreset{}));
    auto tabs = gui::Container<Msg>(build_page_tabs(page_labels, page_labels.size(), gui.page))
                    .style(bordered_panel_style_r8());
    // The factor the window really has, which a persisted zoom may have set off the list.
    const float zoom = gui.link.editor_state->scale_factor();
    // The order of the pushes is the order from left to right. The filling spacer after the copy
    // and paste buttons parts the title and preset controls from the tabs, scope and zoom picker.
    return gui::Row<Msg>()
        .spacing(12)
        .height(Length::fixed(40))
        .align_y(gui::Align::Center)
        .push(build_title_row())
        .push(wrap_preset_bar_view(gui.link.browser, current, gui.preset_modified, 300))
        .push(std::move(copy_paste))
        .push(gui::Space(Length::fill(), Length::shrink()))
        .push(std::move(tabs))
        .push(ScopeDisplay<Msg>(Length::fixed(112), Length::fixed(32),
                                {gui.inputs.scope, palette::accent}))
        .push(build_zoom_picker(zoom));
}

} // namespace vorlane
