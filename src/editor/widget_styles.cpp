/*
 * Maps widget statuses to colours and borders. The plain functions answer for one status at once;
 * the selectable and pick list ones return a function that holds its choice and is asked again for
 * each status. Both text button styles share one base, so a change to text_button_style also
 * reaches the unselected look of the selectable one.
 */
#include "src/editor/widget_styles.hpp"

#include "src/editor/borders.hpp"
#include "src/editor/palette.hpp"

namespace vorlane {

namespace {

using platform::gui::Color;

// Hovered and pressed look the same throughout; any other status counts as resting.
bool lit(ButtonStatus s) {
    return s == ButtonStatus::Hovered || s == ButtonStatus::Pressed;
}

} // namespace

ButtonStyle plain_button_style(ButtonStatus status) {
    const bool on = lit(status);
    return {on ? palette::panel : palette::field, on ? palette::text : palette::muted,
            line_border(palette::track, 8)};
}

platform::gui::ButtonStyleFn selectable_button_style(bool selected) {
    // Selection and hover share the panel fill, so the border tells them apart: selected at rest
    // gives panel with accent at 0.7, unselected but hovered gives panel with track.
    return [selected](ButtonStatus status) {
        return ButtonStyle{
            selected || lit(status) ? palette::panel : palette::background, palette::text,
            line_border(selected ? palette::accent.with_alpha(0.7f) : palette::track, 8)};
    };
}

ButtonStyle text_button_style(ButtonStatus status) {
    const bool on = lit(status);
    // No background at rest, so whatever lies behind the button shows through.
    ButtonStyle s{std::nullopt, on ? palette::text : palette::muted, no_border(6)};
    if (on)
        s.background = palette::panel;
    return s;
}

platform::gui::ButtonStyleFn selectable_text_button_style(bool selected) {
    return [selected](ButtonStatus status) {
        ButtonStyle s = text_button_style(status);
        if (!selected)
            return s;
        // Set after the base style, so a selected button looks the same under every status.
        s.background = palette::track;
        s.text_color = palette::text;
        return s;
    };
}

platform::gui::PickListStyleFn pick_list_style(Color c) {
    return [c](PickListStatus status) {
        const Color edge = status == PickListStatus::Active ? palette::track : c.with_alpha(0.6f);
        return PickListStyle{palette::text, palette::subtle, palette::subtle, palette::field,
                             line_border(edge, 8)};
    };
}

PickListMenuStyle pick_list_menu_style() {
    return {palette::field, line_border(palette::track, 8), palette::muted, palette::text,
            palette::track};
}

TextInputStyle search_input_style(TextInputStatus status) {
    const Color edge = status == TextInputStatus::Focused ? palette::hover : palette::track;
    return {palette::field,  line_border(edge, 8), palette::subtle,
            palette::subtle, palette::text,        palette::accent.with_alpha(0.35f)};
}

} // namespace vorlane
