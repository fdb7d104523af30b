/*
 * Draws the preset bar and the preset browser from the browser state and the current preset's
 * index. Both collect their preset lists afresh from that state on every build, so nothing here
 * has to be kept in step with the filter. The inner views emit browser messages, and the two wrap
 * functions at the end turn these into editor messages. The bar and the browser's main column use
 * the filtered list, while the type counts in the side column use the matching list.
 */
#include "src/editor/preset_views.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/scrollable.hpp"
#include "platform/gui/widgets/text.hpp"
#include "platform/gui/widgets/text_input.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/widget_styles.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tamsel/src/presets/preset_tags.hpp"

#include <algorithm>

namespace vorlane {

namespace {

using Msg = PresetBrowserMessage;
using Kind = tamsel::PresetBrowserMessageKind;
using gui::Length;

// The value stays zero for kinds that are sent without one. Search does not go through here, since
// it also carries text.
Msg message(Kind kind, std::uint8_t value = 0) {
    return {kind, value};
}

// Without a colour the text takes the button style's.
gui::Text label(std::string content, float size) {
    return gui::text(std::move(content)).size(size).line_height(1.3f);
}
gui::Text label(std::string content, float size, gui::Color colour) {
    return label(std::move(content), size).color(colour);
}

// Goes from preset index to category to name, so the argument is a preset's index and not a
// category number.
std::string_view type_name(std::uint8_t index) {
    return tamsel::preset_category_name(tamsel::preset_category(index));
}

// Bit positions, not masks: position 3 is tested as 1u << 3, which is 8. The same numbers index
// the tag names and travel in the ToggleCharacter message.
constexpr std::uint8_t tag_bits[] = {0, 1, 2, 3, 4, 5};

// Direction 0 is sent by the left arrow and 1 by the right one.
gui::Element<Msg> step_button(const char* arrow, std::uint8_t direction) {
    return gui::Button<Msg>(label(arrow, 16).width(Length::fill()).align_x(gui::Align::Center))
        .width(Length::fixed(28))
        .padding({2, 0})
        .style(text_button_style)
        .on_press(message(Kind::Step, direction));
}

} // namespace

// Positions count from one. With a filtered list of 4, 9, 12 and current 9, the offset is 1 and
// the text ends in "2/3". If the filter hides the current preset, position and length both switch
// to the whole bank: a preset at offset 7 of 40 reads "8/40".
std::string preset_position_text(const PresetBrowserState& state, std::uint8_t current) {
    const auto filtered = tamsel::collect_filtered_presets(state.all, state.filter);
    std::size_t position = 0, length = filtered.size();
    if (const auto at = std::find(filtered.begin(), filtered.end(), current);
        at != filtered.end()) {
        position = static_cast<std::size_t>(at - filtered.begin()) + 1;
    } else {
        // This branch takes for granted that the bank holds the current preset.
        const auto in_all = std::find(state.all.begin(), state.all.end(), current);
        position = static_cast<std::size_t>(in_all - state.all.begin()) + 1;
        // Must change together with the position, or a place in the bank would be shown against
        // the filtered count.
        length = state.all.size();
    }
    std::string out(type_name(current));
    out += " · " + std::to_string(position) + "/" + std::to_string(length);
    return out;
}

gui::Element<Msg> view_preset_bar(const PresetBrowserState& state, std::uint8_t current,
                                  bool modified) {
    std::string name;
    tamsel::write_factory_preset_name(current, name);
    auto content = gui::Row<Msg>().spacing(4).align_y(gui::Align::Center);
    content.push(label(std::move(name), 12, palette::text));
    if (modified)
        content.push(label("*", 12, palette::accent));
    // Takes all the width left over and aligns to its end, which pushes the glyph after it to the
    // button's right edge.
    content.push(label(preset_position_text(state, current), 11, palette::subtle)
                     .width(Length::fill())
                     .align_x(gui::Align::End));
    content.push(label("\uE800", 11, palette::subtle));
    // The press carries the current index while the preset is unmodified and 255 once it is
    // modified.
    auto name_button = gui::Button<Msg>(std::move(content))
                           .width(Length::fill())
                           .padding({4, 6})
                           .style(text_button_style)
                           .on_press(message(Kind::Toggle, modified ? 255 : current));
    auto row = gui::Row<Msg>()
                   .spacing(2)
                   .align_y(gui::Align::Center)
                   .push(step_button("‹", 0))
                   .push(std::move(name_button))
                   .push(step_button("›", 1));
    // Fills whatever width the header gives it.
    return gui::Container<Msg>(std::move(row))
        .width(Length::fill())
        .height(Length::fixed(32))
        .padding({2, 4})
        .align_y(gui::Align::Center)
        .style(bordered_panel_style_r8());
}

// The chip is selected when its value equals the type filter, so the All chip works like the
// others by passing any_preset_category as its value.
gui::Element<Msg> view_filter_chip(std::uint8_t type_filter, std::string text, std::size_t count,
                                   std::uint8_t value) {
    const bool selected = value == type_filter;
    auto content =
        gui::Row<Msg>()
            .push(label(std::move(text), 12, count > 0 ? palette::text : palette::disabled)
                      .font(selected ? geist_medium : geist)
                      .width(Length::fill()))
            .push(label(std::to_string(count), 11, palette::subtle));
    auto chip = gui::Button<Msg>(std::move(content))
                    .width(Length::fill())
                    .padding({4, 8})
                    .style(selectable_text_button_style(selected));
    // A chip with no presets gets no press message unless it is the selected one. This matters for
    // All, the one chip that is built even with a count of 0.
    if (count > 0 || selected)
        chip.on_press(message(Kind::SetType, value));
    return chip;
}

namespace {

gui::Element<Msg> side_column(const PresetBrowserState& state) {
    // The counts come from this list and not from the filtered one that the main column shows.
    const auto matching = tamsel::collect_matching_presets(state.all, state.filter);
    const std::uint8_t type = state.filter.type_filter;
    auto chips = gui::Column<Msg>().spacing(2);
    chips.push(view_filter_chip(type, "All", matching.size(), tamsel::any_preset_category));
    // Without a match, All is the only chip and shows 0.
    if (!matching.empty()) {
        std::size_t per_type[tamsel::preset_category_count] = {};
        // Tallies by category: presets of categories 2, 2 and 5 give All 3, then one chip with 2
        // and one with 1.
        for (const std::uint8_t i : matching)
            ++per_type[static_cast<std::size_t>(tamsel::preset_category(i))];
        // Chips follow category order, and a type with no match gets none, even if it is the type
        // now selected.
        for (std::uint8_t t = 0; t < tamsel::preset_category_count; ++t)
            if (per_type[t] > 0)
                chips.push(view_filter_chip(type,
                                            std::string(tamsel::preset_category_name(
                                                static_cast<tamsel::PresetCategory>(t))),
                                            per_type[t], t));
    }
    auto clear =
        gui::Button<Msg>(label("Clear filters", 11)).padding({3, 8}).style(text_button_style);
    // The button is in the column either way, so the layout does not shift. Only the press message
    // depends on a filter being active.
    if (!tamsel::browser_filter_inactive(state.filter))
        clear.on_press(message(Kind::ClearFilters));
    return gui::Column<Msg>()
        .spacing(8)
        .width(Length::fixed(176))
        .push(build_caption("Type"))
        .push(gui::Scrollable<Msg>(std::move(chips)))
        .push(std::move(clear));
}

gui::Element<Msg> preset_row(std::uint8_t index, std::uint8_t current) {
    std::string name;
    tamsel::write_factory_preset_name(index, name);
    std::string tags;
    for (const std::string_view tag :
         tamsel::list_trait_chips(tag_bits, tamsel::preset_tags(index))) {
        // The separator goes before every tag but the first, so a preset without tags leaves an
        // empty string and one with two gets a single dot between them.
        if (!tags.empty())
            tags += " · ";
        tags += tag;
    }
    const bool selected = index == current;
    // Name and type have fixed widths so that they line up as columns from row to row. The tags
    // take the rest.
    auto content =
        gui::Row<Msg>()
            .spacing(8)
            .align_y(gui::Align::Center)
            .push(label(std::move(name), 12, palette::text)
                      .font(selected ? geist_medium : geist)
                      .width(Length::fixed(220)))
            .push(
                label(std::string(type_name(index)), 11, palette::subtle).width(Length::fixed(90)))
            .push(label(std::move(tags), 11, palette::muted).width(Length::fill()));
    return gui::Button<Msg>(std::move(content))
        .width(Length::fill())
        .padding({5, 8})
        .style(selectable_button_style(selected))
        .on_press(message(Kind::Select, index));
}

gui::Element<Msg> main_column(const PresetBrowserState& state, std::uint8_t current) {
    const auto filtered = tamsel::collect_filtered_presets(state.all, state.filter);
    const std::size_t n = filtered.size();
    // Each input sends the whole text in the message's third field, which is why the message is
    // built in place. Submitting sends Confirm without an index.
    auto search = gui::TextInput<Msg>("Search name, type or character…", state.filter.query)
                      .id(gui::WidgetId(std::string(tamsel::preset_browser_search_id)))
                      .on_input([](std::string text) {
                          return Msg{Kind::Search, 0, std::move(text)};
                      })
                      .on_submit(message(Kind::Confirm))
                      .size(12)
                      .padding({8, 10})
                      .width(Length::fill())
                      .style(search_input_style);
    auto column = gui::Column<Msg>().spacing(8).width(Length::fill());
    column.push(gui::Row<Msg>()
                    .spacing(12)
                    .align_y(gui::Align::Center)
                    .push(std::move(search))
                    .push(label(n == 1 ? "1 preset" : std::to_string(n) + " presets", 11,
                                palette::subtle)));
    // The chips offered come from the tags of the whole bank, so they stay put while the filter
    // narrows the list. A mask of 5 gives chips for bits 0 and 2. A mask of 0 drops the row
    // together with its caption.
    if (const auto present = tamsel::union_of_preset_tags(state.all, 0); present != 0) {
        auto chips = gui::Row<Msg>().spacing(4).align_y(gui::Align::Center);
        chips.push(label("Character", 11, palette::subtle));
        for (const std::uint8_t bit : tag_bits)
            if (present & (1u << bit))
                chips.push(gui::Button<Msg>(label(std::string(tamsel::preset_tag_names[bit]), 11))
                               .padding({2, 8})
                               .style(selectable_text_button_style(
                                   (state.filter.characters & (1u << bit)) != 0))
                               .on_press(message(Kind::ToggleCharacter, bit)));
        column.push(std::move(chips));
    }
    if (filtered.empty()) {
        column.push(label("No presets match", 12, palette::subtle));
    } else {
        auto list = gui::Column<Msg>().spacing(2);
        for (const std::uint8_t i : filtered)
            list.push(preset_row(i, current));
        column.push(gui::Scrollable<Msg>(std::move(list)));
    }
    return column;
}

} // namespace

gui::Element<Msg> view_preset_browser(const PresetBrowserState& state, std::uint8_t current) {
    auto row = gui::Row<Msg>()
                   .spacing(12)
                   .align_y(gui::Align::Start)
                   .push(side_column(state))
                   .push(main_column(state, current));
    return gui::Container<Msg>(std::move(row))
        .width(Length::fill())
        .height(Length::fill())
        .padding(12)
        .style(bordered_panel_style_r12());
}

namespace {
// Wraps twice: the browser message becomes a link message, and that becomes an editor message.
EditorMessage as_editor_message(Msg&& m) {
    return wrap_as_link(EditorLinkMessage(std::move(m)));
}
} // namespace

// The bar itself fills whatever it is given, so the fixed width has to come from a container
// around it.
gui::Element<EditorMessage> wrap_preset_bar_view(const PresetBrowserState& state,
                                                 std::uint8_t current, bool modified, float width) {
    return gui::Element<Msg>(gui::Container<Msg>(view_preset_bar(state, current, modified))
                                 .width(Length::fixed(width)))
        .map(as_editor_message);
}

std::optional<gui::Element<EditorMessage>> wrap_preset_browser_view(const PresetBrowserState& state,
                                                                    std::uint8_t current) {
    // Returns before any list is collected, so a closed browser costs no filtering.
    if (!state.open)
        return std::nullopt;
    return view_preset_browser(state, current).map(as_editor_message);
}

} // namespace vorlane
