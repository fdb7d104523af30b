/*
 * Lays out one row of controls for each listed modulation slot, and supplies the source, target
 * and via pickers that the rows use. A row reads its slot once into plain values, draws from
 * those, and binds its controls to the slot's live parameters. Changes are not made here: they
 * leave as panel messages, either parameter edits or a request to remove or hover a row. The
 * context is used by reference, and its slots must outlive the elements built from them.
 */
#include "src/editor/route_rows.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "platform/gui/widgets/text.hpp"
#include "platform/gui/widgets/tooltip.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/keyed.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/route_views.hpp"
#include "src/editor/source_strip.hpp"
#include "src/editor/widget_styles.hpp"
#include "src/lib/mod_source_text.hpp"
#include "velmik/src/widgets/param_slider.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

namespace vorlane {

namespace {

using gui::Length;
using velmik::ModPanelMessage;
using velmik::ParamEdit;
namespace mod_panel = velmik::mod_panel;

// Both are the last valid id, not a count, and via reaches one id further than source.
constexpr std::uint8_t last_source = 10, last_via = 11;
constexpr float row_height = 24, row_spacing = 4;

using IdLabel = std::string (*)(std::uint8_t);

std::string source_name(std::uint8_t id) {
    std::string s;
    format_source_name(id, s);
    return s;
}

std::string via_code(std::uint8_t id) {
    std::string s;
    format_source_short(id, s);
    return s;
}

std::string target_name(std::uint8_t id) {
    return std::string(velmik::target_label(id));
}

// Both ends are included: 0 and 10 give eleven ids.
std::vector<std::uint8_t> ids(std::uint8_t first, std::uint8_t last) {
    std::vector<std::uint8_t> out;
    // The sum is done in int, so a range with first above last goes negative and is held at 0
    // instead of turning into a huge size.
    out.reserve(static_cast<std::size_t>(std::max(last + 1 - first, 0)));
    // The counter is wider than the ids. A std::uint8_t counter with last at 255 would wrap to 0
    // and never end the loop.
    for (unsigned id = first; id <= last; ++id)
        out.push_back(static_cast<std::uint8_t>(id));
    return out;
}

gui::Element<ModPanelMessage> id_picker(std::vector<std::uint8_t> options, std::uint8_t selected,
                                        gui::Color accent, velmik::ChoiceParameter& param,
                                        float width, IdLabel label) {
    // The callback keeps this pointer and uses it when an option is picked, so the parameter must
    // live as long as the picker.
    velmik::ChoiceParameter* p = &param;
    return gui::PickList<std::uint8_t, ModPanelMessage>(
               std::move(options), selected,
               [p](std::uint8_t id) {
                   return ModPanelMessage{velmik::pick_option_as_param_edit(*p, id)};
               },
               [label](const std::uint8_t& id) { return label(id); })
        .width(Length::fixed(width))
        .text_size(11)
        .padding(gui::Padding(2, 6))
        .style(pick_list_style(accent))
        .menu_style(pick_list_menu_style());
}

// The bubble is built later from the captured pointer, so the tip must outlive the element. The
// callers pass string literals.
gui::Element<ModPanelMessage> with_tip(gui::Element<ModPanelMessage> element, const char* tip) {
    return gui::Tooltip<ModPanelMessage>(
        std::move(element), [tip] { return build_tooltip_bubble(tip); }, gui::TooltipPosition::Top);
}

// One SetOnce turning the toggle the other way.
ModPanelMessage toggled(platform::plugin::ToggleParameter& toggle) {
    // The new value is fixed when the view is built, not when the button is pressed: a toggle that
    // is on now gives a message that sets 0.
    return velmik::set_once_edit(velmik::ParamRef(toggle), toggle.value() ? 0.0f : 1.0f);
}

// What a row shows of its slot, each value read once and out-of-range ones shown as the first.
struct RowValues {
    std::uint8_t source, target, via;
    float amount;
    bool flip, bypass;
};

RowValues read_row(const velmik::ModSlotParams& slot) {
    // The range is checked before the cast, since a bare cast would turn 257 into a plausible 1.
    // The fallback is 0 and not the lower bound: a source of 14 becomes 0, and so does a via of 12
    // or 0.
    const auto in = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {
        return static_cast<std::uint8_t>(v >= lo && v <= hi ? v : 0);
    };
    return {in(slot.source.value(), 0, last_source),
            in(slot.target.value(), velmik::first_target, velmik::last_target),
            in(slot.via.value(), 1, last_via),
            slot.amount.value(),
            slot.flip.value(),
            slot.bypass.value()};
}

// The index must lie inside the slot table; build_route_rows checks that before it calls.
gui::Element<ModPanelMessage> build_route_row(const RouteRowsContext& c, std::uint64_t i) {
    velmik::ModSlotParams& slot = c.slots.slots[i];
    const RowValues v = read_row(slot);
    const gui::Color colour = v.bypass ? palette::disabled : velmik::source_colour(v.source);
    // The fields are given by position and in another order than in RowValues. Several share one
    // type, so a swap would still compile.
    const bool both_ways = velmik::route_swings_both_ways(
        vorlane::ModRoute{v.amount, v.target, v.via, v.source, v.flip, v.bypass});
    const velmik::ProtectedRoute& guard = c.state.protected_route;
    // The row is guarded when source and target both match the protected route. Via is not
    // compared, and no_source means that no route is protected.
    const bool gated =
        guard.source != velmik::no_source && guard.source == v.source && guard.target == v.target;

    auto badge = gui::Button<ModPanelMessage>(build_source_badge<ModPanelMessage>(v.source, colour))
                     .padding(0)
                     .style(plain_button_style)
                     .on_press(toggled(slot.bypass));
    // The slider works on the live parameter, while its colour and disabled state follow the
    // values read above.
    velmik::ParamSlider amount(slot.amount, colour);
    amount.width = Length::fixed(52);
    amount.bipolar = true;
    amount.disabled = v.bypass;
    // The sign shows how the route as a whole swings, but the press turns only the slot's flip.
    auto polarity = gui::Button<ModPanelMessage>(
                        build_button_text(both_ways ? "±" : "+").font(geist_mono_medium))
                        .padding(gui::Padding(0, 5))
                        .style(plain_button_style)
                        .on_press(toggled(slot.flip));

    gui::Row<ModPanelMessage> row;
    row.height(Length::fixed(row_height)).spacing(4).align_y(gui::Align::Center);
    row.push(
        with_tip(std::move(badge), v.bypass ? "Bypassed: click to turn on" : "Click to bypass"));
    row.push(build_source_picker(ids(0, last_source), v.source, c.state.accent, slot.source, 84));
    // Asking from 0 is fine, as the list leaves out ids below the first target.
    row.push(build_target_picker(list_target_options(0, velmik::last_target), v.target,
                                 c.state.accent, slot.target, 96));
    row.push(build_via_picker(ids(0, last_via), v.via, c.state.accent, slot.via, 50));
    row.push(gui::Element<ParamEdit>(std::move(amount))
                 .map(pass_message_through<ModPanelMessage, ParamEdit>));
    row.push(build_small_text(format_route_amount(route_unit_of(v.target), v.amount),
                              v.bypass ? palette::disabled : palette::text)
                 .font(geist_mono)
                 .width(Length::fixed(56))
                 .align_x(gui::Align::End));
    row.push(with_tip(std::move(polarity), both_ways ? "Swings both ways: click for one way"
                                                     : "Swings one way: click for both"));
    // A guarded row shows a label in place of the remove button, so it cannot send RemoveRoute.
    if (gated)
        row.push(build_small_text("gate", palette::subtle).width(Length::fixed(24)));
    else
        row.push(gui::Button<ModPanelMessage>(build_button_text("×").size(12))
                     .padding(gui::Padding(0, 6))
                     .style(plain_button_style)
                     .on_press(mod_panel::RemoveRoute{i}));

    const bool hovered = c.state.hovered_row == i;
    auto area = gui::MouseArea<ModPanelMessage>(gui::Container<ModPanelMessage>(std::move(row))
                                                    .padding(gui::Padding(0, 4))
                                                    .style(panel_style_r4(hovered)))
                    .on_enter(mod_panel::RowEntered{i})
                    .on_exit(mod_panel::RowExited{i});
    // Rows move up when a route above them goes: a row keeps its controls' state only while it
    // shows the same slot, so a drag or an open menu never carries over to another route.
    return Keyed<ModPanelMessage>(std::move(area), i + 1);
}

} // namespace

// The height follows context.rows and not the number of slots listed, so it holds still as routes
// come and go. Each row counts 24 plus 4 of spacing: five rows give 140.
gui::Column<ModPanelMessage> build_route_rows(gui::Column<ModPanelMessage> column,
                                              const RouteRowsContext& context,
                                              std::span<const std::uint64_t> slots) {
    column.width(Length::fill())
        .height(Length::fixed((row_height + row_spacing) * static_cast<float>(context.rows)))
        .spacing(row_spacing);
    // Indices past the end of the table are skipped without a row.
    for (const std::uint64_t i : slots)
        if (i < context.slots.slots.size())
            column.push(build_route_row(context, i));
    return column;
}

std::vector<std::uint8_t> list_target_options(std::uint8_t first, std::uint8_t last) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(std::max(last + 1 - first, 0)));
    // Keeps the part of the asked range that holds real targets, so a range wholly outside gives
    // an empty list.
    for (unsigned id = first; id <= last; ++id)
        if (id >= velmik::first_target && id <= velmik::last_target)
            out.push_back(static_cast<std::uint8_t>(id));
    return out;
}

gui::Element<ModPanelMessage> build_source_picker(std::vector<std::uint8_t> options,
                                                  std::uint8_t selected, gui::Color accent,
                                                  velmik::ChoiceParameter& param, float width) {
    return id_picker(std::move(options), selected, accent, param, width, source_name);
}

gui::Element<ModPanelMessage> build_target_picker(std::vector<std::uint8_t> options,
                                                  std::uint8_t selected, gui::Color accent,
                                                  velmik::ChoiceParameter& param, float width) {
    return id_picker(std::move(options), selected, accent, param, width, target_name);
}

// Differs from the other two pickers in its labels: short codes instead of names.
gui::Element<ModPanelMessage> build_via_picker(std::vector<std::uint8_t> options,
                                               std::uint8_t selected, gui::Color accent,
                                               velmik::ChoiceParameter& param, float width) {
    return id_picker(std::move(options), selected, accent, param, width, via_code);
}

} // namespace vorlane
