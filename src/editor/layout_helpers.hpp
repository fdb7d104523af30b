#pragma once

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/palette.hpp"

#include <string>
#include <string_view>

// Small layout functions many views share; the element-building ones serve any message type.
namespace vorlane {

namespace gui = platform::gui;

// Every lower-case letter upper-cased by the standard Unicode mapping ("ß" becomes "SS").
std::string to_upper(std::string_view utf8);

// "{z x 100 rounded half away from zero}%", without decimals.
std::string format_zoom_percent(float zoom);

// The text at size 11, line height 1.3, in the colour: the panels' small print.
gui::Text build_small_text(std::string text, gui::Color colour);
// The same size and line height without a colour of its own: a button's style colours it.
gui::Text build_button_text(std::string text);

// The text in upper case, Geist Mono medium, size 10.5, line height 1.3, muted.
gui::Text build_caption(std::string_view text);

// An 8 x 8 box of the colour with corner radius 4: a dot.
template <class Msg> gui::Element<Msg> build_colour_dot(gui::Color colour) {
    return gui::Container<Msg>(gui::Element<Msg>())
        .width(gui::Length::fixed(8))
        .height(gui::Length::fixed(8))
        .style(tinted_panel_style_r4b(colour));
}

template <class Msg>
gui::Element<Msg> build_titled_section(std::string_view title, gui::Element<Msg> content) {
    return gui::Column<Msg>().spacing(12).push(build_caption(title)).push(std::move(content));
}

// A card's header (caption left, subtitle at the right edge) above its content.
template <class Msg>
gui::Element<Msg> build_section_card(std::string_view title, std::string subtitle,
                                     gui::Column<Msg> content) {
    auto header = gui::Row<Msg>()
                      .spacing(8)
                      .align_y(gui::Align::Center)
                      .push(build_caption(title))
                      .push(gui::Space(gui::Length::fill(), gui::Length::shrink()))
                      .push(build_small_text(std::move(subtitle), palette::subtle));
    return gui::Column<Msg>().spacing(12).push(std::move(header)).push(std::move(content));
}

// A vertical divider: 1 px wide, the available height, in the track colour.
template <class Msg> gui::Element<Msg> build_separator() {
    return gui::Container<Msg>(gui::Element<Msg>())
        .width(gui::Length::fixed(1))
        .height(gui::Length::fill())
        .style(tinted_background_style(palette::track));
}

} // namespace vorlane
