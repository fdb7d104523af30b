#pragma once

#include "platform/gui/layout/container.hpp"

#include <optional>

// The container styles the views hand to their containers. Containers have no status, so each
// style is a value computed from what it captures.
namespace vorlane {

using platform::gui::Color;
using platform::gui::ContainerStyle;

ContainerStyle panel_style_r4(bool selected);
ContainerStyle tinted_panel_style_r4(std::optional<Color> c1, Color c2, bool flag);
ContainerStyle card_style_r10(Color c, bool flag);
ContainerStyle panel_style_r6();
ContainerStyle chip_style_r2();
ContainerStyle tinted_chip_style_r3(Color c);
ContainerStyle panel_style_r4b();
ContainerStyle tinted_panel_style_r4b(Color c);
ContainerStyle tinted_panel_style(Color c);
ContainerStyle tinted_background_style(Color c);
ContainerStyle bordered_panel_style_r8();
ContainerStyle bordered_panel_style_r12();

} // namespace vorlane
