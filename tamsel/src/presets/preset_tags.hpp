#pragma once

#include "tamsel/src/presets/preset_record.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tamsel {

// Six character tags in the low bits; higher bits stay zero.
using PresetTags = std::uint16_t;

enum class PresetTag : std::uint8_t { Bright, Dark, Short, Sustained, Evolving, Wide };

inline constexpr std::size_t preset_tag_count = 6;
inline constexpr PresetTags preset_tags_mask = (1u << preset_tag_count) - 1;

inline constexpr std::array<std::string_view, preset_tag_count> preset_tag_names{
    "Bright", "Dark", "Short", "Sustained", "Evolving", "Wide",
};

constexpr PresetTags preset_tag_bit(PresetTag tag) {
    return static_cast<PresetTags>(1u << static_cast<unsigned>(tag));
}

PresetTags tags_of_record(const PresetRecord& record);
// Of the factory row, without the default routes.
PresetTags preset_tags(std::uint8_t index);
PresetTags union_of_preset_tags(std::span<const std::uint8_t> indices, PresetTags initial);

} // namespace tamsel
