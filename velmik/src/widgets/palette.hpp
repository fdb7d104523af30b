#pragma once

#include "platform/gui/core/color.hpp"

// The editor's one dark palette, by role; every colour opaque unless a use gives an alpha. The
// controls draw with it, so it lives below the editor, which takes it from here.
namespace velmik::palette {

using platform::gui::Color;

inline constexpr Color background = Color::rgb8(14, 15, 17);
inline constexpr Color field = Color::rgb8(21, 23, 26);
inline constexpr Color panel = Color::rgb8(28, 31, 35);
inline constexpr Color track = Color::rgb8(36, 40, 45);
inline constexpr Color hover = Color::rgb8(58, 63, 70);
inline constexpr Color disabled = Color::rgb8(90, 96, 104);
inline constexpr Color subtle = Color::rgb8(126, 132, 140);
inline constexpr Color muted = Color::rgb8(154, 160, 168);
inline constexpr Color text = Color::rgb8(233, 235, 238);
inline constexpr Color accent = Color::rgb8(255, 138, 61);
inline constexpr Color teal = Color::rgb8(34, 201, 220);
inline constexpr Color white = Color::rgb8(255, 255, 255);

} // namespace velmik::palette
