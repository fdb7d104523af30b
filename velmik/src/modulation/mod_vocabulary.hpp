#pragma once

#include "platform/gui/core/color.hpp"
#include "src/lib/mod_routes.hpp"

#include <cstdint>
#include <string_view>

namespace velmik {

using platform::gui::Color;

inline constexpr std::uint8_t no_source = 255;
inline constexpr std::uint8_t no_target = 255;
inline constexpr std::uint8_t first_target = 1;
inline constexpr std::uint8_t last_target = 42;
inline constexpr std::uint8_t first_fx_target = 20; // effect parameter index = target - 20

// Sources whose values swing both ways: LFO 1, LFO 2, key track, pitch bend, random.
inline constexpr std::uint32_t two_way_sources = 0x2AC;

// The source's colour, opaque; an id past the last source gets Env 1's.
Color source_colour(std::uint8_t source);
// "E1" .. "BR"; an id past the last source gets Env 1's.
std::string_view source_code(std::uint8_t source);
// "Off", "Pitch" .. "FX EQ High Gain"; an id past the last target gets "Off".
std::string_view target_label(std::uint8_t target);

bool is_two_way_source(std::uint8_t source);
// Exactly one of a two-way source and the flip.
bool route_swings_both_ways(const vorlane::ModRoute& route);

} // namespace velmik
