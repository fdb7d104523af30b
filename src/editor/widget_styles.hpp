#pragma once

#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "platform/gui/widgets/text_input.hpp"

// The status styles the views hand to buttons, pick lists and the search field. Each ignores
// every theme and returns fixed values of the palette.
namespace vorlane {

using platform::gui::ButtonStatus;
using platform::gui::ButtonStyle;
using platform::gui::PickListMenuStyle;
using platform::gui::PickListStatus;
using platform::gui::PickListStyle;
using platform::gui::TextInputStatus;
using platform::gui::TextInputStyle;

ButtonStyle plain_button_style(ButtonStatus status);
platform::gui::ButtonStyleFn selectable_button_style(bool selected);
ButtonStyle text_button_style(ButtonStatus status);
platform::gui::ButtonStyleFn selectable_text_button_style(bool selected);

// c's alpha is not used: the border takes 0.6 when hovered or open.
platform::gui::PickListStyleFn pick_list_style(platform::gui::Color c);
PickListMenuStyle pick_list_menu_style();

TextInputStyle search_input_style(TextInputStatus status);

} // namespace vorlane
