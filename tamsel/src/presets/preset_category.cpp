/*
 * Maps a factory index to its type and its names. Types come from a fixed table with one entry per
 * index, preset names from the choice table of the preset parameter. The functions that take an
 * output string append to it without clearing it, so a caller can build one text from several
 * parts.
 */
#include "tamsel/src/presets/preset_category.hpp"

#include "tamsel/src/params/factory_preset_choice.hpp"

#include <array>

namespace tamsel {
namespace {

// Indexed by the value of PresetCategory, so the order here must follow the enum.
constexpr std::array<std::string_view, preset_category_count> category_names{
    "Init",    "Bass",  "Lead",  "Keys", "Pluck", "Bell", "Percussion",
    "Strings", "Brass", "Vocal", "Pad",  "Drone", "FX",
};

using C = PresetCategory;

// One type per factory index.
// clang-format off
constexpr std::array<PresetCategory, factory_preset_count> categories{
    C::Init, C::Bass, C::Strings, C::Lead, C::Pad, C::Keys, C::Bell, C::Bell, // 0-7
    C::Vocal, C::Bell, C::Pad, C::Strings, C::Vocal, C::Drone, C::Bell, C::Drone, // 8-15
    C::Drone, C::Fx, C::Fx, C::Fx, C::Pad, C::Bass, C::Pluck, C::Lead, // 16-23
    C::Brass, C::Keys, C::Bell, C::Strings, C::Pluck, C::Vocal, C::Keys, C::Drone, // 24-31
    C::Fx, C::Fx, C::Fx, C::Drone, C::Pad, C::Fx, C::Fx, C::Bell, // 32-39
    C::Bell, C::Strings, C::Brass, C::Pad, C::Strings, C::Fx, C::Pad, C::Pad, // 40-47
    C::Lead, C::Pad, C::Pad, C::Pad, C::Pad, C::Bell, C::Pad, C::Drone, // 48-55
    C::Pad, C::Pad, C::Drone, C::Fx, C::Pad, C::Drone, C::Drone, C::Vocal, // 56-63
    C::Drone, C::Drone, C::Keys, C::Keys, C::Bell, C::Bell, C::Bell, C::Bell, // 64-71
    C::Pluck, C::Strings, C::Bass, C::Bass, C::Bass, C::Lead, C::Brass, C::Vocal, // 72-79
    C::Pad, C::Drone, C::Fx, C::Percussion, C::Percussion, C::Percussion, // 80-85
};
// clang-format on

} // namespace

// An index past the table, such as 255, gives entry 0, which is Init, instead of reading out of
// bounds.
PresetCategory preset_category(std::uint8_t index) {
    return categories[index < categories.size() ? index : 0];
}

// A value cast from outside the enum likewise gives "Init".
std::string_view preset_category_name(PresetCategory category) {
    const auto i = static_cast<std::size_t>(category);
    return category_names[i < category_names.size() ? i : 0];
}

void format_preset_category(PresetCategory category, std::string& out) {
    out += preset_category_name(category);
}

std::string_view factory_preset_name(std::uint8_t index) {
    return choice_table<FactoryPresetChoice>().name(index);
}

void write_factory_preset_name(std::uint8_t index, std::string& out) {
    out += factory_preset_name(index);
}

} // namespace tamsel
