/*
 * Maps source and target ids to colours, codes, labels and swing direction. The lookups accept ids
 * out of range, no_source and no_target included, by falling back to entry 0, while
 * is_two_way_source answers false for them.
 */
#include "velmik/src/modulation/mod_vocabulary.hpp"

#include "src/lib/mod_source_text.hpp"
#include "tamsel/src/params/mod_choices.hpp"

#include <array>

namespace velmik {
namespace {

constexpr std::array<Color, vorlane::kSourceCount> source_colours{
    Color::rgb8(255, 138, 61),  Color::rgb8(34, 201, 220),  Color::rgb8(203, 99, 182),
    Color::rgb8(94, 206, 109),  Color::rgb8(106, 157, 234), Color::rgb8(77, 187, 187),
    Color::rgb8(230, 196, 74),  Color::rgb8(169, 139, 232), Color::rgb8(232, 105, 122),
    Color::rgb8(176, 182, 190), Color::rgb8(199, 210, 107),
};

std::size_t source_or_first(std::uint8_t source) {
    return source < vorlane::kSourceCount ? source : 0;
}

} // namespace

Color source_colour(std::uint8_t source) {
    return source_colours[source_or_first(source)];
}

std::string_view source_code(std::uint8_t source) {
    return vorlane::source_short_code(static_cast<std::uint8_t>(source_or_first(source) + 1));
}

std::string_view target_label(std::uint8_t target) {
    return tamsel::mod_target_editor_labels[target < tamsel::mod_target_count ? target : 0];
}

bool is_two_way_source(std::uint8_t source) {
    // The range check must come first, since shifting a 32-bit mask by 255 is undefined. For
    // source 2, 0x2AC >> 2 is 0xAB, whose low bit is 1.
    return source < vorlane::kSourceCount && ((two_way_sources >> source) & 1u) != 0;
}

bool route_swings_both_ways(const vorlane::ModRoute& route) {
    // The inequality acts as an exclusive or, so flipping a two-way source makes it one-way.
    return is_two_way_source(route.source) != route.flip;
}

} // namespace velmik
