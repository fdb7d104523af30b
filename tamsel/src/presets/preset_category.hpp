#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel {

// A factory preset's type, as the browser groups and filters by it.
enum class PresetCategory : std::uint8_t {
    Init,
    Bass,
    Lead,
    Keys,
    Pluck,
    Bell,
    Percussion,
    Strings,
    Brass,
    Vocal,
    Pad,
    Drone,
    Fx,
};

inline constexpr std::size_t preset_category_count = 13;
// The type filter's byte for any type.
inline constexpr std::uint8_t any_preset_category = 255;

// Index 0..85.
PresetCategory preset_category(std::uint8_t index);
std::string_view preset_category_name(PresetCategory category);
void format_preset_category(PresetCategory category, std::string& out);

// The display name of a factory index 0..85.
std::string_view factory_preset_name(std::uint8_t index);
void write_factory_preset_name(std::uint8_t index, std::string& out);

} // namespace tamsel
