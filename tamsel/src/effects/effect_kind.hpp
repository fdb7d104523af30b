#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tamsel {

enum class EffectKind : std::uint8_t { Filter, Distortion, Chorus, Flanger, Delay, Reverb, Eq };

inline constexpr std::size_t effect_count = 7;

// Effect ids in processing order, place 0 first.
using EffectOrder = std::array<EffectKind, effect_count>;
// One flag per effect, indexed by its id.
using EffectFlags = std::array<bool, effect_count>;

inline constexpr EffectOrder default_effect_order{
    EffectKind::Filter, EffectKind::Distortion, EffectKind::Chorus, EffectKind::Flanger,
    EffectKind::Delay,  EffectKind::Reverb,     EffectKind::Eq,
};

constexpr std::size_t effect_index(EffectKind kind) {
    return static_cast<std::size_t>(kind);
}

} // namespace tamsel
